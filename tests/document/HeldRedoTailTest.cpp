// A step whose command may still be cancelled sets the redo tail aside: dropping the step
// brings the tail back as it was, keeping it frees the tail.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "document/Document.h"
#include "document/Undo.h"
#include "support/BitmapTest.h"

namespace {

// A step that notes in a shared log when it is redone ("R2") and freed ("~2").
class TNamedStep : public TUndoItem {
 public:
  TNamedStep(std::vector<std::string>& Log, const std::string& Name) : FLog(Log), FName(Name) {
    SetCaption(QString::fromStdString(Name));
  }
  ~TNamedStep() override { FLog.push_back("~" + FName); }
  void Redo() override {
    FLog.push_back("R" + FName);
    TUndoItem::Redo();
  }

 private:
  std::vector<std::string>& FLog;
  std::string FName;
};

// The captions of the list's steps, space-separated.
std::string Captions(const TUndoList& L) {
  std::string S;
  for (int i = 0; i < L.Count(); ++i) S += (i ? " " : "") + L.GetItem(i)->Caption().toStdString();
  return S;
}

std::vector<std::string> Freed(const std::vector<std::string>& Log) {
  std::vector<std::string> F;
  for (const std::string& E : Log)
    if (E.front() == '~') F.push_back(E);
  std::sort(F.begin(), F.end());
  return F;
}

struct TTailCase {
  const char* Name;
  // H held step, A plain step, D DeleteLast, K KeepHeld, U undo, C clear.
  const char* Ops;
  const char* Steps;
  int ItemIndex;
  std::vector<std::string> Freed;
  int HeldTail;
};

class HeldRedoTail : public ::testing::TestWithParam<TTailCase> {};

TEST_P(HeldRedoTail, GoesBackOrIsFreed) {
  const TTailCase& C = GetParam();
  std::vector<std::string> Log;
  TUndoList L(10);
  // Steps 0 to 3, the last two undone: 2 and 3 are the redo tail.
  for (const char* N : {"0", "1", "2", "3"}) L.Add(new TNamedStep(Log, N));
  L.Undo();
  L.Undo();
  int Held = 0, Plain = 0;
  for (const char* Op = C.Ops; *Op; ++Op) {
    switch (*Op) {
      case 'H': L.AddHeld(new TNamedStep(Log, "h" + std::to_string(++Held))); break;
      case 'A': L.Add(new TNamedStep(Log, "a" + std::to_string(++Plain))); break;
      case 'D': L.DeleteLast(); break;
      case 'K': L.KeepHeld(); break;
      case 'U': L.Undo(); break;
      case 'C': L.Clear(); break;
      default: FAIL() << "unknown operation " << *Op;
    }
  }
  EXPECT_EQ(Captions(L), C.Steps);
  EXPECT_EQ(L.ItemIndex(), C.ItemIndex);
  EXPECT_EQ(Freed(Log), C.Freed);
  EXPECT_EQ(L.HeldTailCount(), C.HeldTail);
  EXPECT_EQ(L.HasHeldTail(), C.HeldTail > 0);
  // The action list follows the steps.
  QString Expected;
  for (int i = 0; i < L.Count(); ++i) Expected += L.GetItem(i)->Caption() + QLatin1Char('\n');
  EXPECT_EQ(L.ActionList(), Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeldRedoTail,
    ::testing::Values(
        TTailCase{"HeldStepHidesTheTail", "H", "0 1 h1", 2, {}, 2},
        TTailCase{"DroppingTheHeldStepBringsTheTailBack", "HD", "0 1 2 3", 1, {"~h1"}, 0},
        TTailCase{"KeepingTheHeldStepFreesTheTail", "HK", "0 1 h1", 2, {"~2", "~3"}, 0},
        TTailCase{"APlainStepKeepsTheHeldOne", "HA", "0 1 h1 a1", 3, {"~2", "~3"}, 0},
        TTailCase{"TwoHeldStepsBothDroppedFirst", "HHD", "0 1 h1", 2, {"~h2"}, 2},
        TTailCase{"TwoHeldStepsDropped", "HHDD", "0 1 2 3", 1, {"~h1", "~h2"}, 0},
        TTailCase{"UndoneThenDropped", "HUD", "0 1 2 3", 1, {"~h1"}, 0},
        TTailCase{"ClearFreesTheTail", "HC", "", -1, {"~0", "~1", "~2", "~3", "~h1"}, 0},
        // Undone below where the tail was set aside: that tail no longer follows; the
        // tail then visible is set aside in its place.
        TTailCase{"BelowTheTailItGoes", "HUUHD", "0 1 h1", 0, {"~2", "~3", "~h2"}, 0},
        TTailCase{"KeptTailIsNotBroughtBackLater", "HKD", "0 1", 1, {"~2", "~3", "~h1"}, 0},
        TTailCase{"PlainStepsAsBefore", "AD", "0 1", 1, {"~2", "~3", "~a1"}, 0}),
    [](const ::testing::TestParamInfo<TTailCase>& I) { return std::string(I.param.Name); });

TEST(HeldRedoTailList, TheTailComesBackInOrderAndRedoes) {
  std::vector<std::string> Log;
  TUndoList L(10);
  for (const char* N : {"0", "1", "2", "3"}) L.Add(new TNamedStep(Log, N));
  L.Undo();
  L.Undo();
  L.AddHeld(new TNamedStep(Log, "h"));
  EXPECT_EQ(L.NextUndo(), nullptr) << "nothing to redo while the step is held";
  L.DeleteLast();
  ASSERT_NE(L.NextUndo(), nullptr);
  L.Redo();
  L.Redo();
  EXPECT_EQ(L.ItemIndex(), 3);
  const std::vector<std::string> Redone(Log.end() - 2, Log.end());
  EXPECT_EQ(Redone, (std::vector<std::string>{"R2", "R3"}));
}

TEST(HeldRedoTailList, NoOlderStepGoesUntilTheHeldStepIsKept) {
  std::vector<std::string> Log;
  TUndoList L(3);
  for (const char* N : {"0", "1", "2"}) L.Add(new TNamedStep(Log, N));
  L.AddHeld(new TNamedStep(Log, "h"));
  EXPECT_EQ(Captions(L), "0 1 2 h");
  EXPECT_FALSE(L.Recycled());
  L.DeleteLast();
  EXPECT_EQ(Captions(L), "0 1 2") << "a cancel leaves the list whole";
  EXPECT_FALSE(L.Recycled());
  L.AddHeld(new TNamedStep(Log, "k"));
  L.KeepHeld();
  EXPECT_EQ(Captions(L), "1 2 k");
  EXPECT_EQ(L.ItemIndex(), 2);
  EXPECT_TRUE(L.Recycled());
}

// A document of a 12 x 8 picture, three filter steps on it, the last two undone.
std::unique_ptr<TDocument> DocumentWithRedo() {
  auto D = std::make_unique<TDocument>(10, TImageSourceType::srcFile);
  auto B = gwtest::TestPicture(12, 8, 7);
  D->Image()->AddBackground(B.get(), nullptr, QStringLiteral("#0"));
  D->Image()->SetLayerIndex(0);
  for (int Value : {10, 20, 30}) {
    D->PrepareUndo(TModifInfo::miFiltre, QString::number(Value), TUndoContext{});
    D->Bitmap()->ScanLine(0)[0] = static_cast<uint8_t>(Value);
  }
  D->Undo();
  D->Undo();
  return D;
}

TEST(HeldRedoTailDocument, ACancelledStepLeavesTheRedoStepsAndTheyRedo) {
  auto D = DocumentWithRedo();
  ASSERT_EQ(D->Bitmap()->ScanLine(0)[0], 10);
  D->HoldRedoTail();
  D->PrepareUndo(TModifInfo::miFiltre, QStringLiteral("Flou"), TUndoContext{});
  D->Bitmap()->ScanLine(0)[0] = 99;
  EXPECT_EQ(D->UndoList().NextUndo(), nullptr);
  EXPECT_TRUE(D->CancelStep(true));
  D->ReleaseRedoTail();
  EXPECT_EQ(D->Bitmap()->ScanLine(0)[0], 10);
  EXPECT_EQ(Captions(D->UndoList()), "10 20 30");
  ASSERT_TRUE(D->Redo());
  EXPECT_EQ(D->Bitmap()->ScanLine(0)[0], 20);
  ASSERT_TRUE(D->Redo());
  EXPECT_EQ(D->Bitmap()->ScanLine(0)[0], 30);
}

TEST(HeldRedoTailDocument, AKeptStepDropsTheRedoStepsOnceTheLastHoldEnds) {
  auto D = DocumentWithRedo();
  D->HoldRedoTail();
  D->HoldRedoTail();  // a dialog inside the first
  D->PrepareUndo(TModifInfo::miFiltre, QStringLiteral("Flou"), TUndoContext{});
  D->ReleaseRedoTail();
  EXPECT_TRUE(D->UndoList().HasHeldTail()) << "the outer dialog may still cancel";
  D->ReleaseRedoTail();
  EXPECT_FALSE(D->RedoTailHeld());
  EXPECT_FALSE(D->UndoList().HasHeldTail());
  EXPECT_EQ(Captions(D->UndoList()), "10 Flou");
  EXPECT_EQ(D->Redo(), nullptr);
  // A cancel after the hold ended drops the step as before: the tail is gone.
  D->CancelStep(false);
  EXPECT_EQ(Captions(D->UndoList()), "10");
  D->ReleaseRedoTail();  // once too often: nothing
  EXPECT_FALSE(D->RedoTailHeld());
}

TEST(HeldRedoTailDocument, WithoutAHoldAStepDropsTheRedoStepsAsBefore) {
  auto D = DocumentWithRedo();
  D->PrepareUndo(TModifInfo::miFiltre, QStringLiteral("Flou"), TUndoContext{});
  D->CancelStep(false);
  EXPECT_EQ(Captions(D->UndoList()), "10");
  EXPECT_EQ(D->Redo(), nullptr);
}

}  // namespace
