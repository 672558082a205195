// An undo list tells its listeners after every change of its steps or position, and
// once when it goes away; a listener may leave while it hears a change.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "document/Undo.h"
#include "document/UndoListeners.h"

namespace {

// Keeps each notice in Heard, and on Changed also a snapshot of the list. OnChange runs last, so a
// test callback that removes this listener still leaves the notice counted.
struct TRecorder : IUndoListListener {
  std::vector<TUndoListChange> Heard;
  // What the list looked like at each Changed: present index and step count.
  std::vector<std::pair<int, int>> States;
  std::function<void(TUndoList*)> OnChange;
  void UndoListChanged(TUndoList* List, TUndoListChange Change) override {
    Heard.push_back(Change);
    if (Change == TUndoListChange::Changed) States.emplace_back(List->ItemIndex(), List->Count());
    if (OnChange) OnChange(List);
  }
};

TUndoItem* Step(const char* Caption) {
  auto* S = new TUndoItem;
  S->SetCaption(QString::fromLatin1(Caption));
  return S;
}

TEST(UndoListListeners, EveryChangeIsHeardWithTheListAsItIsAfterIt) {
  TUndoList L(10);
  TRecorder R;
  AddUndoListListener(&L, &R);
  AddUndoListListener(&L, &R);  // registered once only
  struct Case {
    const char* What;
    std::function<void()> Act;
    int Index, Count;
  } Cases[] = {
      {"add a", [&] { L.Add(Step("a")); }, 0, 1},
      {"add b", [&] { L.Add(Step("b")); }, 1, 2},
      {"add c", [&] { L.Add(Step("c")); }, 2, 3},
      {"undo", [&] { L.Undo(); }, 1, 3},
      {"undo", [&] { L.Undo(); }, 0, 3},
      {"redo", [&] { L.Redo(); }, 1, 3},
      {"drop the redo tail", [&] { L.DeleteUntilLast(); }, 1, 2},
      {"drop the last", [&] { L.DeleteLast(); }, 0, 1},
      {"clear", [&] { L.Clear(); }, -1, 0},
  };
  // The rows build on each other, so their order matters. "drop the redo tail" starts at index 1
  // of 3 steps and ends at index 1 of 2: the count falls, the position stays.
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    R.States.clear();
    C.Act();
    ASSERT_EQ(R.States.size(), 1u);
    EXPECT_EQ(R.States.back(), std::make_pair(C.Index, C.Count));
  }
  // Nothing to do: nothing heard.
  R.States.clear();
  L.Undo();
  L.Redo();
  L.Clear();
  L.DeleteUntilLast();
  EXPECT_TRUE(R.States.empty());
  // R is declared after L, so it is destroyed first. It has to leave here, or L would tell a dead
  // listener that it goes away.
  RemoveUndoListListener(&L, &R);
}

TEST(UndoListListeners, AStepAddedOverARedoTailIsHeardWithTheTailGone) {
  TUndoList L(10);
  L.Add(Step("a"));
  L.Add(Step("b"));
  L.Undo();
  TRecorder R;
  AddUndoListListener(&L, &R);
  L.Add(Step("c"));
  ASSERT_FALSE(R.States.empty());
  // Undo left index 0 with "b" as the tail. Adding "c" frees "b", so the last snapshot is index 1
  // of 2 steps.
  EXPECT_EQ(R.States.back(), std::make_pair(1, 2));
  EXPECT_EQ(L.ActionList(), QStringLiteral("a\nc\n"));
  RemoveUndoListListener(&L, &R);
}

TEST(UndoListListeners, AListenerMayLeaveWhileItHears) {
  TUndoList L(10);
  TRecorder First, Second;
  First.OnChange = [&First](TUndoList* List) { RemoveUndoListListener(List, &First); };
  AddUndoListListener(&L, &First);
  AddUndoListListener(&L, &Second);
  L.Add(Step("a"));
  L.Add(Step("b"));
  // First was recorded before its callback removed it, so it counts the first Add and misses the
  // second.
  EXPECT_EQ(First.Heard.size(), 1u);
  EXPECT_EQ(Second.Heard.size(), 2u);
  // Second removes First before First is told: First hears nothing more.
  TRecorder Third;
  Third.OnChange = [&](TUndoList* List) { RemoveUndoListListener(List, &Second); };
  RemoveUndoListListener(&L, &Second);
  AddUndoListListener(&L, &Third);
  // Second is taken out and added again to stand behind Third; its removal has to come before its
  // turn in the same change.
  AddUndoListListener(&L, &Second);
  L.Undo();
  EXPECT_EQ(Second.Heard.size(), 2u) << "removed by an earlier listener of the same change";
  RemoveUndoListListener(&L, &Third);
}

TEST(UndoListListeners, AListGoingAwaySaysSoOnce) {
  TRecorder R;
  {
    auto L = std::make_unique<TUndoList>(4);
    L->Add(Step("a"));
    AddUndoListListener(L.get(), &R);
    // Empties the record so that only what the destructor sends is counted. The inner scope ends
    // the list while R is still alive.
    R.Heard.clear();
  }
  ASSERT_EQ(R.Heard.size(), 1u) << "no Changed for the steps freed with it";
  EXPECT_EQ(R.Heard[0], TUndoListChange::Destroyed);
}

}  // namespace
