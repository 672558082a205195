// The bridge's window in this process, the test playing the program at the other end of
// its line.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include "BridgeFixture.h"
#include "companions/bridge/BridgeTexts.h"
#include "companions/bridge/FrmMain.h"
#include "files/ExData.h"
#include "platform/IniFiles.h"
#include "platform/ProgramState.h"
#include "view/MyImageLayeredView.h"

using namespace Bridge;
using namespace BridgeTest;

namespace {

// Gives each test its own folder and opens the bridge's window on it, with the program state reset
// before and after so that no test inherits it. A test declares its TFakeProgram before the form:
// the form holds a plain pointer to the line and must be destroyed first.
class BridgeForm : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }
  void TearDown() override { ResetProgramState(); }

  TBridgeFolder Folder;
  std::vector<QString> Messages;

  // The parameters are set directly, as a usable command line would leave them, without going
  // through the parser.
  TBridgeParams Params(const QString& Lang = QStringLiteral("FR")) {
    TBridgeParams P;
    P.Channel = true;
    P.IniPath = Folder.Ini;
    P.LangCode = Lang;
    return P;
  }
  // The constructor already asks for the image, so HasImage can be checked as soon as this
  // returns. ShowMessage is set only afterwards: Messages holds what is said from then on, not
  // during construction.
  std::unique_ptr<TFrmMain> Open(TFakeProgram& Program, const QString& Lang = QStringLiteral("FR")) {
    auto F = std::make_unique<TFrmMain>(Params(Lang), Program.Line(), Folder.Own, Folder.Lng);
    F->ShowMessage = [this](const QString& Text) { Messages.push_back(Text); };
    return F;
  }
  // Shown at 800 x 600.
  std::unique_ptr<TFrmMain> OpenShown(TFakeProgram& Program) {
    auto F = Open(Program);
    F->resize(800, 600);
    F->show();
    return F;
  }
};

template <class W>
W* Child(QWidget* Form, const char* Name) {
  // Looks the widget up by object name and type. A missing one fails the test here and is still
  // returned as null, because an ASSERT cannot be used in a function that returns a value.
  W* C = Form->findChild<W*>(QString::fromLatin1(Name));
  EXPECT_NE(C, nullptr) << Name;
  return C;
}

QString Panel(QWidget* Form, int I) {
  // The placeholder text makes a comparison fail readably where a missing label would otherwise be
  // dereferenced.
  QLabel* L = Form->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(I));
  return L ? L->text() : QStringLiteral("<no panel>");
}

// Layer 0 is the picture the plug-ins work on; layer 1 holds the copy as received.
const TBitmap& Work(TFrmMain& F) { return *F.WorkImage()->Layers()->GetItem(0)->Bitmap(); }

bool SamePixels(const TBitmap& A, const TBitmap& B) {
  if (A.Width() != B.Width() || A.Height() != B.Height()) return false;
  // Compares three bytes a pixel, so both bitmaps must be 24-bit. Padding at the end of a row is
  // left out, since its content does not matter.
  for (int Y = 0; Y < A.Height(); ++Y)
    if (std::memcmp(A.ScanLine(Y), B.ScanLine(Y), size_t(A.Width()) * 3) != 0) return false;
  return true;
}

bool Inverted(const TBitmap& A, const TBitmap& B) {
  // Holds when each byte is 255 minus its counterpart, as 10 and 245. The size is taken from A
  // alone, so B must be at least as large.
  for (int Y = 0; Y < A.Height(); ++Y)
    for (int X = 0; X < A.Width() * 3; ++X)
      if (A.ScanLine(Y)[X] != 255 - B.ScanLine(Y)[X]) return false;
  return true;
}

int PluginRow(TFrmMain& F, const QString& Name) {
  // The index serves as the row in LstPlugins too, which relies on the list showing the plug-ins
  // in the order of Plugins(). The listing test checks that order.
  for (size_t I = 0; I < F.Plugins().size(); ++I)
    if (F.Plugins()[I].Name == Name) return int(I);
  return -1;
}

// Chooses a plug-in and presses Run as a user would. A failed ASSERT leaves only this helper, not
// the calling test, which goes on with its own checks.
void RunPlugin(TFrmMain& F, const QString& Name) {
  QListWidget* List = Child<QListWidget>(&F, "LstPlugins");
  const int Row = PluginRow(F, Name);
  ASSERT_GE(Row, 0) << Name.toStdString();
  List->setCurrentRow(Row);
  QPushButton* Run = Child<QPushButton>(&F, "BtnRun");
  // Checked first because click() on a disabled button does nothing, and the test would then judge
  // a run that never took place.
  ASSERT_TRUE(Run->isEnabled());
  // click() returns after the run, so the caller can look at the image at once.
  Run->click();
}

// Picks the messages of one kind and keeps their order of arrival.
std::vector<TChannelMessage> Of(const std::vector<TChannelMessage>& All, uint32_t Msg) {
  std::vector<TChannelMessage> R;
  for (const auto& M : All)
    if (M.Msg == Msg) R.push_back(M);
  return R;
}

}  // namespace

TEST_F(BridgeForm, AsksForTheImageAndShowsItFittedWithItsSizeAndKind) {
  for (bool WithMask : {false, true}) {
    SCOPED_TRACE(WithMask);
    auto Bmp = Picture(40, 30);
    // The temporary mask lives to the end of this statement, long enough for Block to copy it.
    TFakeProgram Program(Block(*Bmp, WithMask ? PictureMask(40, 30).get() : nullptr));
    auto F = Open(Program);
    ASSERT_TRUE(F->HasImage());
    // Settled by now: the fake program stores this answer before it answers the request the form
    // was waiting on.
    EXPECT_EQ(Program.ImageAnswer(), 1);
    EXPECT_TRUE(SamePixels(Work(*F), *Bmp));
    EXPECT_EQ(F->HasMask(), WithMask);
    EXPECT_EQ(Panel(F.get(), 1), WithMask ? QStringLiteral("40 x 30 (Alpha)") : QStringLiteral("40 x 30 (24-bits)"));
    EXPECT_EQ(Panel(F.get(), 0), QStringLiteral("Prêt"));
    // Fitted: a small picture is never enlarged.
    EXPECT_TRUE(F->FitMode());
    EXPECT_DOUBLE_EQ(F->View()->Zoom(), 1.0);
    EXPECT_EQ(F->windowTitle(), QStringLiteral("Tandem (100%)"));
    // The copy as received, hidden.
    ASSERT_EQ(F->WorkImage()->Layers()->Count(), 2);
    const TLayerItem* Undo = F->WorkImage()->Layers()->GetItem(1);
    EXPECT_FALSE(Undo->Visible);
    EXPECT_TRUE(SamePixels(*Undo->Bitmap(), *Bmp));
    // Nothing to send or restore yet.
    EXPECT_FALSE(Child<QPushButton>(F.get(), "BtnOk")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(F.get(), "BtnRestore")->isEnabled());
    const auto Got = Program.Received();
    ASSERT_FALSE(Got.empty());
    // The request comes before anything else the bridge sends.
    EXPECT_EQ(Got[0].Msg, WM_HELPERREQUEST);
  }
}

TEST_F(BridgeForm, AFittedLargePictureIsReducedToTheLargestViewSize) {
  auto Bmp = Picture(3000, 2500);
  TFakeProgram Program(Block(*Bmp));
  auto F = Open(Program);
  ASSERT_TRUE(F->HasImage());
  // The form is opened but not shown, so the picture is measured against LargestViewSize and not
  // against a viewport on the screen.
  const QSize Largest = F->LargestViewSize();
  EXPECT_LT(F->View()->Zoom(), 1.0);
  EXPECT_LE(F->View()->ImgRect().Width(), Largest.width());
  EXPECT_LE(F->View()->ImgRect().Height(), Largest.height());
  EXPECT_EQ(F->windowTitle(), QString::asprintf("Tandem (%d%%)", int(std::lround(F->View()->Zoom() * 100))));
}

TEST_F(BridgeForm, WithoutAnImageNothingRunsAndCancelReportsNoResult) {
  struct Case {
    const char* What;
    QByteArray Image;
    int64_t Answer;
  };
  auto Bmp = Picture(8, 8);
  QByteArray Short = Block(*Bmp);
  // Five bytes fewer than the picture needs.
  Short.chop(5);
  QByteArray Empty = Block(*Bmp);
  Empty[2] = Empty[3] = 0;  // width 0
  const Case Cases[] = {
      {"the program answers no", QByteArray(), 0},
      {"the program sends the image, then answers no", Block(*Bmp), 0},
      {"a block cut short", Short, 1},
      {"a picture without pixels", Empty, 1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    TFakeProgram Program(C.Image, C.Answer);
    {
      auto F = Open(Program);
      EXPECT_FALSE(F->HasImage());
      // A plug-in is chosen, so Run can be disabled only for want of an image, not for want of a
      // choice.
      Child<QListWidget>(F.get(), "LstPlugins")->setCurrentRow(PluginRow(*F, QStringLiteral("Invert test")));
      EXPECT_FALSE(Child<QPushButton>(F.get(), "BtnRun")->isEnabled());
      EXPECT_FALSE(Child<QPushButton>(F.get(), "BtnOk")->isEnabled());
      EXPECT_FALSE(Child<QPushButton>(F.get(), "BtnRestore")->isEnabled());
      Child<QPushButton>(F.get(), "BtnCancel")->click();
    }
    // The form is already gone here, so anything it sends on closing has been sent. Stop then
    // joins the thread, and the log can no longer change.
    Program.Stop();
    const auto Done = Of(Program.Received(), WM_HELPERDONE);
    // Exactly one: Cancel and the destruction of the form must not each report the end.
    ASSERT_EQ(Done.size(), 1u);
    EXPECT_EQ(Done[0].WParam, 0);
    EXPECT_EQ(Done[0].LParam, 0);
    EXPECT_TRUE(Of(Program.Received(), WM_COPYDATA).empty());
  }
}

// The program sends two blocks for one request. The first is accepted, the second is answered 0.
// Their sizes differ (10 x 10 and 20 x 5), so taking the wrong one could not go unnoticed.
TEST_F(BridgeForm, OnlyTheFirstBlockOfItsRequestIsTaken) {
  auto A = Picture(10, 10);
  auto B = Picture(20, 5);
  TFakeProgram Program(Block(*A), 1, Block(*B));
  auto F = Open(Program);
  ASSERT_TRUE(F->HasImage());
  EXPECT_EQ(Program.SecondAnswer(), 0);
  EXPECT_TRUE(SamePixels(Work(*F), *A));
}

TEST_F(BridgeForm, ListsFiltersImageAndToolPluginsOnlyByTheirCleanedNames) {
  // The program answers no and sends nothing: the plug-ins are listed without an image too.
  TFakeProgram Program(QByteArray(), 0);
  auto F = Open(Program);
  QStringList Names;
  for (const auto& P : F->Plugins()) Names << P.Name;
  // Sorted; kinds 2 and 3 (import, export) and files that are no plug-in stay out.
  EXPECT_EQ(Names, (QStringList{"Invert test", "Probe test", "Refusing test", "Throwing test", "Widen test",
                              "Window test"}));
  QListWidget* List = Child<QListWidget>(F.get(), "LstPlugins");
  // An ASSERT, because the loop below indexes Names by the rows of the list.
  ASSERT_EQ(List->count(), Names.size());
  for (int I = 0; I < List->count(); ++I) EXPECT_EQ(List->item(I)->text(), Names[I]);
  // The author of the chosen plug-in in the third panel.
  List->setCurrentRow(0);
  EXPECT_EQ(Panel(F.get(), 2), QStringLiteral("(C) 2026 Fixture & Co"));
}

TEST_F(BridgeForm, APluginRunChangesTheImageAndRestoreTakesItBack) {
  auto Bmp = Picture(24, 16);
  TFakeProgram Program(Block(*Bmp));
  auto F = Open(Program);
  ASSERT_TRUE(F->HasImage());
  RunPlugin(*F, QStringLiteral("Invert test"));
  EXPECT_TRUE(F->Modified());
  EXPECT_TRUE(Inverted(Work(*F), *Bmp));
  EXPECT_TRUE(Child<QPushButton>(F.get(), "BtnOk")->isEnabled());
  EXPECT_TRUE(Child<QPushButton>(F.get(), "BtnRestore")->isEnabled());
  EXPECT_EQ(Panel(F.get(), 0), QStringLiteral("Prêt"));
  // Run again: inverted twice.
  Child<QPushButton>(F.get(), "BtnRun")->click();
  // 255 - (255 - v) = v, so the second run brings back the received pixels.
  EXPECT_TRUE(SamePixels(Work(*F), *Bmp));
  // Modified follows from a run having succeeded, not from a comparison with the received picture,
  // which would find no difference here.
  EXPECT_TRUE(F->Modified());
  // A third run inverts the picture again, so that Restore has a difference to take back.
  Child<QPushButton>(F.get(), "BtnRun")->click();
  Child<QPushButton>(F.get(), "BtnRestore")->click();
  EXPECT_FALSE(F->Modified());
  EXPECT_TRUE(SamePixels(Work(*F), *Bmp));
  EXPECT_FALSE(Child<QPushButton>(F.get(), "BtnOk")->isEnabled());
}

TEST_F(BridgeForm, ARunThatRefusesOrFailsLeavesTheImageOfTheRunBefore) {
  // The fixtures blacken the picture, then answer no change or raise: what they wrote
  // goes, and what the run before them made stays.
  for (const char* Name : {"Refusing test", "Throwing test"}) {
    SCOPED_TRACE(Name);
    auto Bmp = Picture(12, 10);
    TFakeProgram Program(Block(*Bmp));
    // A new form for each name, so one failing plug-in cannot influence the other's result.
    auto F = Open(Program);
    RunPlugin(*F, QStringLiteral("Invert test"));
    // Without a successful run before it, the check below could not tell "the run before" from "as
    // received".
    ASSERT_TRUE(Inverted(Work(*F), *Bmp));
    RunPlugin(*F, QString::fromLatin1(Name));
    EXPECT_TRUE(Inverted(Work(*F), *Bmp));
    EXPECT_TRUE(F->Modified());
    // From the picture as received, the same: it stays as received and unmodified.
    Child<QPushButton>(F.get(), "BtnRestore")->click();
    RunPlugin(*F, QString::fromLatin1(Name));
    EXPECT_TRUE(SamePixels(Work(*F), *Bmp));
    EXPECT_FALSE(F->Modified());
  }
}

TEST_F(BridgeForm, APluginWindowDisablesTheToolPanelForTheRunAndIsClosedAfterIt) {
  auto Bmp = Picture(12, 10);
  TFakeProgram Program(Block(*Bmp));
  auto F = OpenShown(Program);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(F.get()));
  // The plug-in shows this window (kind 1: the tool panel only is disabled).
  QWidget PluginWindow;
  PluginWindow.resize(120, 80);
  // Asking for the id makes Qt create the native window now, so that the plug-in has a handle to
  // show.
  PluginWindow.winId();
  // Notes the state of the form at the moment the plug-in's window is shown, which is in the
  // middle of the run and out of reach of checks made after it.
  struct TSeen : QObject {
    QWidget* Panel = nullptr;
    QWidget* Form = nullptr;
    int Shown = 0;
    // Both start as the opposite of what is expected, so a filter that is never called fails the
    // checks.
    bool PanelEnabled = true, FormEnabled = false;
    bool eventFilter(QObject*, QEvent* E) override {
      if (E->type() == QEvent::Show) {
        ++Shown;
        PanelEnabled = Panel->isEnabled();
        FormEnabled = Form->isEnabled();
      }
      // False lets the event go on to the window, which is only watched.
      return false;
    }
  } Seen;
  Seen.Panel = Child<QWidget>(F.get(), "ToolPanel");
  Seen.Form = F.get();
  PluginWindow.installEventFilter(&Seen);
  // The plug-in learns the handle from the environment, as a decimal number. It is removed right
  // after the run so that later runs do not find a window that is gone.
  qputenv("GW_TEST_PLUGIN_WINDOW", QByteArray::number(quint64(PluginWindow.winId())));
  RunPlugin(*F, QStringLiteral("Window test"));
  qunsetenv("GW_TEST_PLUGIN_WINDOW");
  EXPECT_EQ(Seen.Shown, 1);
  EXPECT_FALSE(Seen.PanelEnabled);
  // Only the panel is disabled, not the whole form.
  EXPECT_TRUE(Seen.FormEnabled);
  // After the run: the panel back, the plug-in's window closed.
  EXPECT_TRUE(Seen.Panel->isEnabled());
  EXPECT_FALSE(PluginWindow.isVisible());
}

TEST_F(BridgeForm, SetImageOfAnotherSizeIsRefusedAndTheImageStays) {
  auto Bmp = Picture(12, 10);
  TFakeProgram Program(Block(*Bmp));
  auto F = Open(Program);
  // This plug-in hands back a picture of another width. The run must then count as no change at
  // all: width 12, the received pixels, and not modified.
  RunPlugin(*F, QStringLiteral("Widen test"));
  EXPECT_FALSE(F->Modified());
  EXPECT_EQ(Work(*F).Width(), 12);
  EXPECT_TRUE(SamePixels(Work(*F), *Bmp));
}

TEST_F(BridgeForm, OkSendsTheResultWithTheAlphaFlagExactlyWhenThereIsAMask) {
  for (bool WithMask : {false, true}) {
    SCOPED_TRACE(WithMask);
    auto Bmp = Picture(16, 12);
    auto Mask = PictureMask(16, 12);
    TFakeProgram Program(Block(*Bmp, WithMask ? Mask.get() : nullptr));
    {
      auto F = Open(Program);
      RunPlugin(*F, QStringLiteral("Invert test"));
      Child<QPushButton>(F.get(), "BtnOk")->click();
      EXPECT_TRUE(F->ResultSent());
      EXPECT_FALSE(F->isVisible());
    }
    // After the form's scope, so that the result and the closing message are both in the log.
    Program.Stop();
    const auto All = Program.Received();
    const auto Copies = Of(All, WM_COPYDATA);
    ASSERT_EQ(Copies.size(), 1u);
    EXPECT_EQ(Copies[0].Kind, uint32_t(cdBridgeImage));
    // Read back through TXDataImage, the class that also packs the blocks, so the test needs no
    // knowledge of the layout.
    const TXDataImage X(reinterpret_cast<const uint8_t*>(Copies[0].Data.constData()), int(Copies[0].Data.size()));
    ASSERT_NE(X.XData(), nullptr);
    EXPECT_EQ(X.HasAlpha(), WithMask);
    TBitmap Got, GotMask;
    ASSERT_TRUE(X.AssignTo(&Got, &GotMask));
    EXPECT_TRUE(Inverted(Got, *Bmp));
    if (WithMask) {
      // The plug-in inverts the picture only; the mask travels back as it came.
      EXPECT_TRUE(SamePixels(GotMask, *Mask));
    }
    // Then the end, with "a result was sent", after the result.
    ASSERT_EQ(All.back().Msg, WM_HELPERDONE);
    EXPECT_EQ(All.back().WParam, 1);
    EXPECT_EQ(All.back().LParam, 0);
  }
}

TEST_F(BridgeForm, CancelAfterARunSendsNothingAndReportsNoResult) {
  auto Bmp = Picture(16, 12);
  TFakeProgram Program(Block(*Bmp));
  {
    auto F = Open(Program);
    RunPlugin(*F, QStringLiteral("Invert test"));
    // The image is modified at this point, and Cancel must still drop it: no block is sent, and
    // WParam is 0 where OK reports 1.
    Child<QPushButton>(F.get(), "BtnCancel")->click();
  }
  Program.Stop();
  EXPECT_TRUE(Of(Program.Received(), WM_COPYDATA).empty());
  const auto Done = Of(Program.Received(), WM_HELPERDONE);
  ASSERT_EQ(Done.size(), 1u);
  EXPECT_EQ(Done[0].WParam, 0);
}

TEST_F(BridgeForm, ZoomKeysStepThroughTheStepsAndShowTheZoomInTheCaption) {
  auto Bmp = Picture(300, 200);
  TFakeProgram Program(Block(*Bmp));
  auto F = OpenShown(Program);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(F.get()));
  struct Step {
    double From;
    const char* Key;
    double To;
  };
  // "+" goes to the next larger step and "-" to the next smaller: 0.6 becomes 1.0 or 0.5, and 3.0
  // goes down to 2.0. At 8.0, the largest, "+" stays. "=" goes straight to 1.0.
  const Step Steps[] = {{0.6, "+", 1.0}, {0.6, "-", 0.5}, {8.0, "+", 8.0}, {1.0, "+", 2.0},
                        {3.0, "-", 2.0}, {0.3, "+", 0.5}, {2.0, "=", 1.0}};
  for (const Step& S : Steps) {
    SCOPED_TRACE(std::string(S.Key) + " from " + std::to_string(S.From));
    F->View()->SetZoom(S.From);
    // Typed into the plug-in list, not the form: the keys must work while a child widget has the
    // focus, though a list would use typed characters for its own search.
    QTest::keyClicks(Child<QListWidget>(F.get(), "LstPlugins"), QString::fromLatin1(S.Key));
    EXPECT_DOUBLE_EQ(F->View()->Zoom(), S.To);
    EXPECT_FALSE(F->FitMode());
    EXPECT_EQ(F->windowTitle(), QStringLiteral("Tandem (%1%)").arg(int(std::lround(S.To * 100))));
  }
  // "*" fits again.
  QTest::keyClicks(F.get(), QStringLiteral("*"));
  EXPECT_TRUE(F->FitMode());
  // At 300 x 200 the picture fits the window without being reduced, so fitting gives 1.0.
  EXPECT_DOUBLE_EQ(F->View()->Zoom(), 1.0);
}

TEST_F(BridgeForm, ZoomingOutAtTheSmallestStepFitsOnlyWhenTheViewScrolls) {
  auto Bmp = Picture(3000, 2400);
  TFakeProgram Program(Block(*Bmp));
  auto F = OpenShown(Program);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(F.get()));
  // At 0.25 the picture is 750 x 600, too high for the view in a window of 800 x 600, so it
  // scrolls.
  F->View()->SetZoom(0.25);
  // Lets pending layout events run, so that the scroll bars are in their final state when checked.
  QApplication::processEvents();
  ASSERT_TRUE(F->View()->horizontalScrollBar()->isVisible() || F->View()->verticalScrollBar()->isVisible());
  // There is no step below 0.25, so the only way to show more of the picture is to fit it.
  QTest::keyClicks(F.get(), QStringLiteral("-"));
  EXPECT_TRUE(F->FitMode());
  EXPECT_LT(F->View()->Zoom(), 0.25);
  // Fitted, nothing scrolls: "-" at 25 % or below changes nothing.
  const double Fitted = F->View()->Zoom();
  QTest::keyClicks(F.get(), QStringLiteral("-"));
  EXPECT_DOUBLE_EQ(F->View()->Zoom(), Fitted);
}

TEST_F(BridgeForm, InFitModeTheImageFillsTheViewAsTheWindowChangesSize) {
  auto Bmp = Picture(3000, 2400);
  TFakeProgram Program(Block(*Bmp));
  auto F = OpenShown(Program);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(F.get()));
  for (QSize Size : {QSize(800, 600), QSize(1000, 900), QSize(700, 520)}) {
    SCOPED_TRACE(Size.width());
    F->resize(Size);
    // The resize reaches the view through the event loop; measured earlier, the viewport could
    // still have its old size.
    QTest::qWait(50);
    ASSERT_TRUE(F->FitMode());
    // The room left for the picture is the viewport less the margin on both sides, hence twice
    // Marge in each direction.
    const QSize Room = F->View()->viewport()->size() - QSize(2, 2) * F->View()->Marge();
    const TRect Img = F->View()->ImgRect();
    EXPECT_LE(Img.Width(), Room.width());
    EXPECT_LE(Img.Height(), Room.height());
    // One side fills its room.
    EXPECT_TRUE(std::abs(Img.Width() - Room.width()) <= 1 || std::abs(Img.Height() - Room.height()) <= 1)
        << Img.Width() << " x " << Img.Height() << " in " << Room.width() << " x " << Room.height();
  }
}

TEST(BridgeZoom, StepsOfAPercentage) {
  const std::pair<int, int> Cases[] = {{10, 25}, {25, 25}, {26, 50}, {50, 50}, {60, 100}, {100, 100},
                                       {101, 200}, {399, 400}, {401, 800}, {800, 800}, {1600, 800}};
  // A percentage goes up to the nearest step at or above it: 26 gives 50 and 101 gives 200, while
  // 50 stays. Beyond the last step it is held there, so 1600 gives 800.
  for (auto [P, S] : Cases) EXPECT_EQ(ZoomStep(P), S) << P;
}

TEST_F(BridgeForm, ServicesAnswerOnTheWorkingImage) {
  auto Bmp = Picture(20, 10);
  auto Mask = PictureMask(20, 10);
  TFakeProgram Program(Block(*Bmp, Mask.get()));
  auto F = Open(Program);
  ASSERT_TRUE(F->HasImage());
  GwPluginHostRecord R;
  // A pattern instead of zeroes, so that a slot left alone can be told from one set to null.
  std::memset(&R, 0x11, sizeof R);
  FillBridgeRecord(&R, 4, F.get());
  EXPECT_EQ(R.ImageAvailable, GW_TRUE);
  EXPECT_EQ(R.SelVisible, GW_FALSE);
  EXPECT_EQ(R.SelRect.Right, 20);
  EXPECT_EQ(R.ImageRect.Bottom, 10);
  // Level 4 gets the level-3 table: the layer slots are left as the plug-in holds them.
  uint8_t Untouched[sizeof(void*)];
  std::memset(Untouched, 0x11, sizeof Untouched);
  EXPECT_EQ(std::memcmp(&R.GetLayerRect, Untouched, sizeof Untouched), 0);
  EXPECT_EQ(R.GetColorCount(), 16581375);
  EXPECT_EQ(R.GetTransparentColor(), GW_COLOR_NONE);
  // One image, under the working layer's caption.
  static int Calls;
  static QString Seen;
  Calls = 0;
  EXPECT_EQ(R.EnumImages([](const GwChar* Name, int32_t W, int32_t H, int32_t Colours, GwColor T) -> GwBool {
    ++Calls;
    Seen = QString::fromUtf16(Name) + QStringLiteral(" %1 %2 %3 %4").arg(W).arg(H).arg(Colours).arg(T);
    // An answer other than true or false shows that EnumImages passes the callback's own value
    // back.
    return 5;
  }), 5);
  EXPECT_EQ(Calls, 1);
  EXPECT_EQ(Seen, QStringLiteral("Layer 20 10 16581375 %1").arg(GW_COLOR_NONE));
  // The mask as it is (0 opaque), clipped to the caller's smaller bitmap.
  std::vector<uint8_t> Px(8 * 4 * 3, 0x77);
  GwBitmap Small{8, 4, 24, 8 * 3, Px.data()};
  EXPECT_EQ(R.GetMask(&Small), GW_TRUE);
  EXPECT_EQ(Px[0], 0);
  EXPECT_EQ(R.GetImage(nullptr), GW_FALSE);
  // A bitmap of another size is refused; the image stays.
  std::vector<uint8_t> Other(21 * 10 * 3, 9);
  // One column wider than the image, which is enough for a refusal.
  GwBitmap Wide{21, 10, 24, 21 * 3, Other.data()};
  EXPECT_EQ(R.SetImage(&Wide), GW_FALSE);
  EXPECT_TRUE(SamePixels(Work(*F), *Bmp));
  EXPECT_FALSE(F->Modified());
  // Services not offered say so and answer their failure value.
  Messages.clear();
  EXPECT_EQ(R.SetColorCount(256), 0);
  // The failure value differs between services: -1 here, 0 for SetColorCount.
  EXPECT_EQ(R.SetApplicationState(1), -1);
  ASSERT_EQ(Messages.size(), 2u);
  EXPECT_EQ(Messages[0], QStringLiteral("Debug: SetColorCount not supported !"));
  // The folders: the program's is the parent of the bridge's.
  GwChar Buf[512];
  // section with -2 drops the last part of the path: "/a/Plugins_64" becomes "/a", and the slash
  // is put back at the end.
  EXPECT_EQ(QString::fromUtf16(R.GetAppDir(Buf, 511)), QDir(Folder.Own).absolutePath().section(u'/', 0, -2) + u'/');
  EXPECT_EQ(QString::fromUtf16(R.GetPluginDir(Buf, 511)), QDir(Folder.Own).absolutePath() + u'/');
  // The name is derived from the settings file: Glimmerwork.ini gives GlimmerworkDialogs.ini.
  EXPECT_EQ(QString::fromUtf16(R.GetDialogsIniFile(Buf, 511)),
            QString(Folder.Ini).replace(QStringLiteral(".ini"), QStringLiteral("Dialogs.ini")));
}

TEST_F(BridgeForm, TextsComeFromTheLanguageFileOfATwoLetterCode) {
  QFile L(Folder.Lng);
  ASSERT_TRUE(L.open(QIODevice::WriteOnly));
  // Restore is left out of [EN] on purpose of the check below, and there is no [FR] section at
  // all.
  L.write("[EN]\nRun=Run\nCancel=Close\nReady=Ready\n[DE]\nRun=Starten\n");
  L.close();
  TFakeProgram Program(QByteArray(), 0);
  {
    auto F = Open(Program, QStringLiteral("EN"));
    EXPECT_EQ(Child<QPushButton>(F.get(), "BtnRun")->text(), QStringLiteral("Run"));
    EXPECT_EQ(Child<QPushButton>(F.get(), "BtnCancel")->text(), QStringLiteral("Close"));
    // A key the file does not hold keeps the built-in text.
    EXPECT_EQ(Child<QPushButton>(F.get(), "BtnRestore")->text(), QStringLiteral("Restaurer"));
    EXPECT_EQ(Panel(F.get(), 0), QStringLiteral("Ready"));
  }
  // Clears the state left from the English form before another language is opened.
  ResetProgramState();
  auto F = Open(Program, QStringLiteral("FR"));
  EXPECT_EQ(Child<QPushButton>(F.get(), "BtnRun")->text(), QStringLiteral("Lancer"));
}

TEST(BridgeTexts, TheLanguageFileBesideTheBridgeHoldsEveryTextInEnglish) {
  const QString File = QStringLiteral(GW_TANDEM_PROGRAM ".lng");
  ASSERT_TRUE(QFileInfo(File).isFile());
  const TIniFile Ini(File);
  // Walks every id up to Count, so a text added without an English entry in the file fails here
  // under its key.
  for (int I = 0; I < int(TBridgeText::Count); ++I) {
    const TBridgeText Id = TBridgeText(I);
    SCOPED_TRACE(BridgeTextKey(Id).toStdString());
    EXPECT_TRUE(Ini.ValueExists(QStringLiteral("EN"), BridgeTextKey(Id)));
  }
  // The texts are shared by the whole process: reset before loading, so that nothing older is
  // read, and after it, so that later tests find the built-in ones.
  ResetBridgeTexts();
  LoadBridgeLanguage(File, QStringLiteral("EN"));
  EXPECT_EQ(BridgeText(TBridgeText::Restore), QStringLiteral("Restore"));
  EXPECT_EQ(BridgeText(TBridgeText::NotSupported), QStringLiteral("Debug: %s not supported !"));
  ResetBridgeTexts();
}

TEST(BridgeTexts, AFormatWithoutItsPlaceholderKeepsTheBuiltInText) {
  QTemporaryDir Dir;
  const QString File = Dir.filePath(QStringLiteral("Tandem64.lng"));
  QFile F(File);
  ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  // The built-in text has exactly one %s. The English line has two and the Italian one has %d
  // instead, and both must be turned down.
  F.write("[EN]\nNotSupported=%s and %s\nReady=Ready\n[IT]\nNotSupported=Non %d\n");
  F.close();
  for (const char* Code : {"EN", "IT"}) {
    ResetBridgeTexts();
    LoadBridgeLanguage(File, QString::fromLatin1(Code));
    EXPECT_EQ(BridgeText(TBridgeText::NotSupported), QStringLiteral("Debug: %s not supported !")) << Code;
  }
  // The last code loaded is IT, whose section has no Ready. The English value from the round
  // before is gone with the reset.
  EXPECT_EQ(BridgeText(TBridgeText::Ready), QStringLiteral("Prêt"));
  ResetBridgeTexts();
}

TEST_F(BridgeForm, The8bfSettingsAreReadAndWrittenInTheProgramsFile) {
  // Added before the form is opened, because the tree is already filled when Open returns.
  Folder.AddFilter(QStringLiteral("invert"), "Colour|Invert");
  const QString Other = Folder.Root.filePath(QStringLiteral("other8bf"));
  QDir().mkpath(Other);
  {
    // Without a setting, the 8bf folder beside the bridge's.
    TFakeProgram Program(QByteArray(), 0);
    auto F = Open(Program);
    EXPECT_EQ(F->Folder8bf(), QDir::cleanPath(Folder.Folder8bf));
    EXPECT_FALSE(Child<QCheckBox>(F.get(), "Cb8bfMode")->isChecked());
    ASSERT_EQ(Child<QTreeWidget>(F.get(), "Trv8bf")->topLevelItemCount(), 1);
    Child<QCheckBox>(F.get(), "Cb8bfMode")->setChecked(true);
    F->Change8bfFolder(Other);
    // The new folder exists but holds no filter, so the tree is rebuilt empty.
    EXPECT_EQ(Child<QTreeWidget>(F.get(), "Trv8bf")->topLevelItemCount(), 0);
  }
  // Read after the form is gone, so the check holds whether the settings are written at once or on
  // closing.
  const TIniFile Ini(Folder.Ini);
  EXPECT_EQ(Ini.ReadString(QStringLiteral("Plugins"), QStringLiteral("8bfDir"), QString()), QDir::cleanPath(Other));
  EXPECT_EQ(Ini.ReadString(QStringLiteral("Plugins"), QStringLiteral("8bfMode"), QString()), QStringLiteral("1"));
  // The program's own keys stay.
  EXPECT_EQ(Ini.ReadString(QStringLiteral("Params"), QStringLiteral("RunMulti"), QString()), QStringLiteral("0"));
  TFakeProgram Program(QByteArray(), 0);
  // A second form on the same file must come up with what the first one left.
  auto F = Open(Program);
  EXPECT_EQ(F->Folder8bf(), QDir::cleanPath(Other));
  EXPECT_TRUE(Child<QCheckBox>(F.get(), "Cb8bfMode")->isChecked());
}

TEST_F(BridgeForm, AFilterRunFromTheTreeChangesTheImage) {
  Folder.AddFilter(QStringLiteral("invert"), "Colour|Invert");
  Folder.AddFilter(QStringLiteral("refuse"), "Test|Refuse");
  auto Bmp = Picture(10, 6);
  TFakeProgram Program(Block(*Bmp));
  auto F = Open(Program);
  QTreeWidget* Tree = Child<QTreeWidget>(F.get(), "Trv8bf");
  ASSERT_EQ(Tree->topLevelItemCount(), 2);
  EXPECT_EQ(Tree->topLevelItem(0)->text(0), QStringLiteral("Colour"));
  // A category alone runs nothing.
  Tree->setCurrentItem(Tree->topLevelItem(0));
  EXPECT_FALSE(Child<QPushButton>(F.get(), "BtnRun")->isEnabled());
  Tree->setCurrentItem(Tree->topLevelItem(1)->child(0));
  EXPECT_EQ(Panel(F.get(), 2), QStringLiteral("Test"));
  // The refusing filter runs first, on the untouched picture, so that any trace it left would show
  // before the inverting one runs.
  Child<QPushButton>(F.get(), "BtnRun")->click();
  EXPECT_FALSE(F->Modified());
  EXPECT_TRUE(SamePixels(Work(*F), *Bmp));
  Tree->setCurrentItem(Tree->topLevelItem(0)->child(0));
  Child<QPushButton>(F.get(), "BtnRun")->click();
  EXPECT_TRUE(F->Modified());
  EXPECT_TRUE(Inverted(Work(*F), *Bmp));
}
