/*
 * Checks an undo list and its steps in three stages. Logging steps first show the order in which a
 * TUndoList undoes, redoes and frees what it holds, and where its index ends up. Bitmap steps then
 * show what TUndoBmpItem stores on construction and how Undo and Redo exchange that with the live
 * bitmap and mask. The last tests turn on packing and compare the live pixels with saved copies of
 * each state. A bitmap step has to be made before the picture is changed, because its constructor
 * copies the pixels that Undo brings back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/Undo.h"
#include "support/BandSetting.h"
#include "support/BitmapTest.h"

using gwtest::GreyBitmap;
using gwtest::PixelAt;
using gwtest::SameBitmaps;
using gwtest::SolidBitmap;

namespace {

// A step that writes what happens to it into a shared log: "U3" undone, "R3" redone,
// "~3" freed, with 3 its name.
class TLogItem : public TUndoItem {
 public:
  // CanRedo goes into the base's FCanRedo; the two Fail flags make Undo or Redo throw. The caption
  // is built from FName because Name has already been moved from.
  TLogItem(std::vector<std::string>& Log, std::string Name, bool CanRedo = true, bool FailUndo = false,
           bool FailRedo = false)
      : FLog(Log), FName(std::move(Name)), FFailUndo(FailUndo), FFailRedo(FailRedo) {
    FCanRedo = CanRedo;
    SetCaption(QString::fromStdString("Step " + FName));
  }
  // Writes to the log on destruction, so the log has to outlive the list that owns the step. In
  // the fixture Log is a member and the lists are locals of the test body, which go first.
  ~TLogItem() override { FLog.push_back("~" + FName); }
  void Undo() override {
    // Throws before the log entry and the base call, so a failed step leaves no trace in the log
    // and its inner steps do not run.
    if (FFailUndo) throw std::runtime_error("undo failed");
    // Logged before the base call, which runs the inner steps. That is why "UA" stands before
    // "Ua2" and "Ua1".
    FLog.push_back("U" + FName);
    TUndoItem::Undo();
  }
  void Redo() override {
    if (FFailRedo) throw std::runtime_error("redo failed");
    FLog.push_back("R" + FName);
    TUndoItem::Redo();
  }
  // A plain step counts 10, and the base adds the size of the inner steps, which gives the memory
  // tests easy sums.
  int64_t GetMemSize() const override { return 10 + TUndoItem::GetMemSize(); }

 private:
  std::vector<std::string>& FLog;
  std::string FName;
  bool FFailUndo, FFailRedo;
};

// Resets the id counter before each test, so ids start from 1 and agree with the step names as
// long as a test adds its steps in order.
class UndoListTest : public ::testing::Test {
 protected:
  void SetUp() override { UndoState::Reset(); }
  std::vector<std::string> Log;
  // Adds steps named First..First+N-1.
  void AddSteps(TUndoList& L, int First, int N) {
    // The list takes ownership of each step; a "~" entry in the log shows when it lets one go.
    for (int i = First; i < First + N; ++i) L.Add(new TLogItem(Log, std::to_string(i)));
  }
};

TEST_F(UndoListTest, FullListDropsTheOldestStep) {
  TUndoList L(4);
  AddSteps(L, 1, 5);
  EXPECT_EQ(Log, (std::vector<std::string>{"~1"}));
  EXPECT_EQ(L.Count(), 4);
  EXPECT_TRUE(L.Recycled());
  // Five steps went into room for four. Step 1 was freed and the others moved down, so step 5 sits
  // at index 3 and index 0 holds step 2.
  EXPECT_EQ(L.ItemIndex(), 3);
  EXPECT_EQ(L.FirstUndo()->Id(), 2);
  EXPECT_EQ(L.LastUndo()->Id(), 5);
  EXPECT_EQ(L.ActionList(), QString("Step 2\nStep 3\nStep 4\nStep 5\n"));
  L.Clear();
  EXPECT_FALSE(L.Recycled());
  EXPECT_EQ(L.ItemIndex(), -1);
  EXPECT_EQ(L.ActionList(), QString());
  // Freed from the last to the first.
  EXPECT_EQ(Log, (std::vector<std::string>{"~1", "~5", "~4", "~3", "~2"}));
}

TEST_F(UndoListTest, AddingAfterUndoDropsTheRedoTail) {
  TUndoList L(10);
  AddSteps(L, 1, 4);
  L.Undo();
  L.Undo();
  EXPECT_EQ(L.ItemIndex(), 1);
  AddSteps(L, 5, 1);
  // The tail is freed from its end, step 4 before step 3. Step 5 then takes index 2, where step 3
  // had been.
  EXPECT_EQ(Log, (std::vector<std::string>{"U4", "U3", "~4", "~3"}));
  EXPECT_EQ(L.Count(), 3);
  EXPECT_EQ(L.ItemIndex(), 2);
  EXPECT_EQ(L.LastUndo()->Caption(), QString("Step 5"));
  EXPECT_EQ(L.ActionList(), QString("Step 1\nStep 2\nStep 5\n"));
  // Recycled tells of steps lost to a full list; dropping a redo tail does not set it.
  EXPECT_FALSE(L.Recycled());
}

TEST_F(UndoListTest, RedoRightAfterAddDoesNothing) {
  TUndoList L(10);
  AddSteps(L, 1, 2);
  L.Redo();
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(L.ItemIndex(), 1);
  EXPECT_EQ(L.NextUndo(), nullptr);
}

TEST_F(UndoListTest, UndoAndRedoWalkTheList) {
  TUndoList L(10);
  L.Undo();
  L.Redo();
  EXPECT_TRUE(Log.empty());
  AddSteps(L, 1, 3);
  EXPECT_EQ(L.CurrentUndo()->Id(), 3);
  EXPECT_EQ(L.PrevUndo()->Id(), 2);
  L.Undo();
  L.Undo();
  L.Undo();
  L.Undo();  // nothing left
  // Index -1 is the position before the first step: there is no current or previous step, and the
  // next one is step 1.
  EXPECT_EQ(L.ItemIndex(), -1);
  EXPECT_EQ(L.CurrentUndo(), nullptr);
  EXPECT_EQ(L.PrevUndo(), nullptr);
  EXPECT_EQ(L.NextUndo()->Id(), 1);
  L.Redo();
  L.Redo();
  EXPECT_EQ(Log, (std::vector<std::string>{"U3", "U2", "U1", "R1", "R2"}));
  EXPECT_EQ(L.ItemIndex(), 1);
  // Three steps have the indexes 0 to 2; one past either end gives null.
  EXPECT_EQ(L.GetItem(3), nullptr);
  EXPECT_EQ(L.GetItem(-1), nullptr);
}

// One walk over four steps, with Start, Target and End as list indexes. Log names steps from 1, so
// index 1 is step 2.
struct UntilCase {
  int Start;  // ItemIndex before the call (4 steps)
  int Target;
  std::vector<std::string> Log;
  int End;
};

class UndoRedoUntilTest : public UndoListTest, public ::testing::WithParamInterface<UntilCase> {};

TEST_P(UndoRedoUntilTest, Walks) {
  const UntilCase& C = GetParam();
  TUndoList L(10);
  AddSteps(L, 1, 4);
  while (L.ItemIndex() > C.Start) L.Undo();
  // Drops the "U" entries made while walking back to Start, so that only the jump itself is
  // compared.
  Log.clear();
  L.UndoRedoUntil(C.Target);
  EXPECT_EQ(Log, C.Log);
  EXPECT_EQ(L.ItemIndex(), C.End);
}

// The target step stays applied: from 3 to 1 undoes steps 4 and 3 and leaves step 2 current.
// Targets outside 0 to 3 change nothing, so -1 does not mean "undo everything"; UndoAll is the
// call for that.
INSTANTIATE_TEST_SUITE_P(Table, UndoRedoUntilTest,
                         ::testing::Values(UntilCase{3, 1, {"U4", "U3"}, 1}, UntilCase{3, 0, {"U4", "U3", "U2"}, 0},
                                           UntilCase{-1, 2, {"R1", "R2", "R3"}, 2},
                                           UntilCase{0, 3, {"R2", "R3", "R4"}, 3}, UntilCase{2, 2, {}, 2},
                                           UntilCase{3, -1, {}, 3}, UntilCase{1, 4, {}, 1},
                                           UntilCase{-1, -1, {}, -1}));

TEST_F(UndoListTest, UndoAllAndRedoAllKeepTheOrder) {
  TUndoList L(10);
  L.UndoAll();
  L.RedoAll();
  EXPECT_TRUE(Log.empty());
  AddSteps(L, 1, 3);
  L.Undo();
  Log.clear();
  // UndoAll starts from the last step, whatever the present position.
  L.UndoAll();
  EXPECT_EQ(Log, (std::vector<std::string>{"U3", "U2", "U1"}));
  EXPECT_EQ(L.ItemIndex(), -1);
  Log.clear();
  L.RedoAll();
  EXPECT_EQ(Log, (std::vector<std::string>{"R1", "R2", "R3"}));
  EXPECT_EQ(L.ItemIndex(), 2);
}

TEST_F(UndoListTest, StepThatCannotBeRedoneDropsTheTail) {
  TUndoList L(10);
  AddSteps(L, 1, 2);
  L.Add(new TLogItem(Log, "3", false));
  L.Undo();
  // A step with FCanRedo false has no use once it is undone, so the list frees it right after its
  // Undo. The two steps before it stay, with the index on the second.
  EXPECT_EQ(Log, (std::vector<std::string>{"U3", "~3"}));
  EXPECT_EQ(L.Count(), 2);
  EXPECT_EQ(L.ItemIndex(), 1);
}

TEST_F(UndoListTest, DeleteLastAndDeleteUntilLast) {
  TUndoList L(10);
  AddSteps(L, 1, 4);
  L.Undo();
  L.Undo();
  Log.clear();
  L.DeleteLast();
  EXPECT_EQ(Log, (std::vector<std::string>{"~4"}));
  // The position was 1 and is now 2: DeleteLast moves it to the new last step. It does so without
  // running a Redo, as the log holds only "~4".
  EXPECT_EQ(L.ItemIndex(), 2);
  L.Undo();
  L.Undo();
  EXPECT_EQ(L.ItemIndex(), 0);
  Log.clear();
  L.DeleteUntilLast();
  // Steps after the present position go, last first; the present step at index 0 stays.
  EXPECT_EQ(Log, (std::vector<std::string>{"~3", "~2"}));
  EXPECT_EQ(L.Count(), 1);
  EXPECT_EQ(L.ItemIndex(), 0);
  L.DeleteLast();
  EXPECT_EQ(L.ItemIndex(), -1);
  // On an empty list this does nothing.
  L.DeleteLast();
  EXPECT_EQ(L.Count(), 0);
}

TEST_F(UndoListTest, FailuresKeepTheIndexWhereTheFailingStepIs) {
  TUndoList L(10);
  L.Add(new TLogItem(Log, "1", true, false, true));
  L.Add(new TLogItem(Log, "2", true, true, false));
  EXPECT_THROW(L.Undo(), std::runtime_error);
  // The undo threw, so step "2" still counts as applied and the index stays on it.
  EXPECT_EQ(L.ItemIndex(), 1);
  // Step "2" cannot be undone, so it is deleted to reach step "1", whose Undo works and whose Redo
  // throws.
  L.DeleteLast();
  L.Undo();
  EXPECT_EQ(L.ItemIndex(), -1);
  EXPECT_THROW(L.Redo(), std::runtime_error);
  // The index went from -1 to 0 although the redo threw: it rests on the failing step, as it does
  // after a failed undo.
  EXPECT_EQ(L.ItemIndex(), 0);
}

TEST_F(UndoListTest, IdsFlagsMemoryAndInnerSteps) {
  TUndoList L(10);
  auto* A = new TLogItem(Log, "A");
  auto* B = new TLogItem(Log, "B");
  EXPECT_EQ(A->Id(), 1);
  EXPECT_EQ(B->Id(), 2);
  for (int i = 1; i <= 10; ++i) A->SetFlag(i, i * 11);
  // Flags run from 1 to 10. A write to 0 or 11 is ignored, and a read there gives 0.
  A->SetFlag(0, 5);
  A->SetFlag(11, 5);
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(A->GetFlag(i), i * 11);
  EXPECT_EQ(A->GetFlag(0), 0);
  EXPECT_EQ(A->GetFlag(11), 0);
  EXPECT_EQ(B->GetFlag(2), 0);
  EXPECT_EQ(A->UndoList()->MaxItems(), 77);
  // Inner steps undo last first and redo first first, with their step.
  A->UndoList()->Add(new TLogItem(Log, "a1"));
  A->UndoList()->Add(new TLogItem(Log, "a2"));
  // 10 for the step itself and 10 for each of its two inner steps. With B added beside it, the
  // outer list holds 30 + 10 = 40.
  EXPECT_EQ(A->GetMemSize(), 30);
  L.Add(A);
  L.Add(B);
  EXPECT_EQ(L.GetMemSize(), 40);
  L.Undo();
  L.Undo();
  L.Redo();
  EXPECT_EQ(Log, (std::vector<std::string>{"UB", "UA", "Ua2", "Ua1", "RA", "Ra1", "Ra2"}));
  // The counter starts over even though A and B are still alive, so ids are unique only between
  // two resets.
  UndoState::Reset();
  TLogItem C(Log, "C");
  EXPECT_EQ(C.Id(), 1);
}

// A capacity of 0 is treated as 1, so the second step pushes out the first and the list counts as
// recycled.
TEST_F(UndoListTest, CapacityBelowOneKeepsOneStep) {
  TUndoList L(0);
  AddSteps(L, 1, 2);
  EXPECT_EQ(L.Count(), 1);
  EXPECT_EQ(L.FirstUndo()->Id(), 2);
  EXPECT_TRUE(L.Recycled());
}

// ---------------------------------------------------------------------------
// Bitmap steps

std::unique_ptr<TBitmap> Ramp(int W, int H, int Base) {
  // Red grows by 1 for each column and green by 10 for each row, so in these small pictures a
  // pixel tells its own place and a shifted copy is noticed. With Base 20, pixel (4, 3) is RGB(24,
  // 50, 20).
  return gwtest::MakeBitmap(W, H, [=](int x, int y) { return RGB(Base + x, Base + 10 * y, Base); });
}

TEST(UndoBmpItem, TypeModeAndRegionFromTheTargets) {
  auto Bmp = SolidBitmap(4, 3, clRed);
  auto Mask = SolidBitmap(4, 3, clBlack);
  auto SmallMask = SolidBitmap(2, 2, clBlack);
  struct Case {
    TBitmap* Bmp;
    TBitmap* Mask;
    bool Region;
    TRect Rgn;
    TUndoType Type;
    TUndoMode Mode;
    TRect Stored;
  } Cases[] = {
      {Bmp.get(), Mask.get(), false, {}, TUndoType::utAll, TUndoMode::umImage, {0, 0, 4, 3}},
      {Bmp.get(), nullptr, false, {}, TUndoType::utBitmap, TUndoMode::umImage, {0, 0, 4, 3}},
      {nullptr, SmallMask.get(), false, {}, TUndoType::utMask, TUndoMode::umImage, {0, 0, 2, 2}},
      {nullptr, nullptr, false, {}, TUndoType::utBitmap, TUndoMode::umImage, {0, 0, 0, 0}},
      // Normalised, then cut to the bitmap, or to the mask for a mask step.
      {Bmp.get(), Mask.get(), true, {5, 5, -2, 1}, TUndoType::utAll, TUndoMode::umRegion, {0, 1, 4, 3}},
      {nullptr, SmallMask.get(), true, {1, 0, 9, 9}, TUndoType::utMask, TUndoMode::umRegion, {1, 0, 2, 2}},
  };
  for (const Case& C : Cases) {
    std::unique_ptr<TUndoBmpItem> S(C.Region ? new TUndoBmpItem(C.Bmp, C.Mask, C.Rgn)
                                             : new TUndoBmpItem(C.Bmp, C.Mask));
    EXPECT_EQ(S->UndoType(), C.Type);
    EXPECT_EQ(S->UndoMode(), C.Mode);
    EXPECT_EQ(S->Region(), C.Stored);
    const int64_t Px = int64_t(C.Stored.Width()) * C.Stored.Height();
    // Three bytes a pixel for the bitmap and one for the mask. The corners {5, 5, -2, 1} become
    // {-2, 1, 5, 5} and are cut to {0, 1, 4, 3}: 8 pixels, so 24 + 8 = 32 bytes. With neither
    // target the type is still utBitmap, but nothing is stored.
    const int64_t Expected = (C.Type != TUndoType::utMask && C.Bmp ? Px * 3 : 0) + (C.Type != TUndoType::utBitmap ? Px : 0);
    EXPECT_EQ(S->GetMemSize(), Expected);
  }
}

TEST(UndoBmpItem, RegionStepSwapsBitmapAndMask) {
  auto Bmp = Ramp(5, 4, 20);
  auto Mask = GreyBitmap({{0, 0, 0, 0, 0}, {0, 10, 20, 30, 0}, {0, 40, 50, 60, 0}, {0, 0, 0, 0, 0}});
  auto Before = Ramp(5, 4, 20);
  auto MaskBefore = GreyBitmap({{0, 0, 0, 0, 0}, {0, 10, 20, 30, 0}, {0, 40, 50, 60, 0}, {0, 0, 0, 0, 0}});
  // Right and bottom are exclusive: the step holds columns 1 to 3 of rows 1 and 2. It has to be
  // made before the painting below, which it is meant to take back.
  TUndoBmpItem S(Bmp.get(), Mask.get(), {1, 1, 4, 3});
  // The command paints the whole of both.
  Bmp->Canvas()->Brush.Color = clBlue;
  Bmp->Canvas()->FillRect({0, 0, 5, 4});
  Mask->Canvas()->Brush.Color = clWhite;
  Mask->Canvas()->FillRect({0, 0, 5, 4});
  // Exchanges the stored pixels with the live ones, so the step now holds the painted rectangle
  // and Redo can put it back by the same exchange.
  S.Undo();
  // Only the stored rectangle comes back.
  auto Expected = SolidBitmap(5, 4, clBlue);
  auto ExpectedMask = SolidBitmap(5, 4, clWhite);
  for (int y = 1; y < 3; ++y)
    for (int x = 1; x < 4; ++x) {
      SetBitmapPixel(*Expected, x, y, PixelAt(*Before, x, y));
      SetBitmapPixel(*ExpectedMask, x, y, PixelAt(*MaskBefore, x, y));
    }
  EXPECT_TRUE(SameBitmaps(*Expected, *Bmp));
  EXPECT_TRUE(SameBitmaps(*ExpectedMask, *Mask));
  S.Redo();
  EXPECT_TRUE(SameBitmaps(*SolidBitmap(5, 4, clBlue), *Bmp));
  EXPECT_TRUE(SameBitmaps(*SolidBitmap(5, 4, clWhite), *Mask));
  S.Undo();
  EXPECT_TRUE(SameBitmaps(*Expected, *Bmp));
}

TEST(UndoBmpItem, WholeStepAcrossASizeChange) {
  for (bool WithMask : {false, true}) {
    auto Bmp = Ramp(4, 3, 10);
    auto Mask = GreyBitmap({{0, 50, 100, 150}, {1, 2, 3, 4}, {9, 8, 7, 6}});
    auto Old = Ramp(4, 3, 10);
    auto OldMask = GreyBitmap({{0, 50, 100, 150}, {1, 2, 3, 4}, {9, 8, 7, 6}});
    TUndoBmpItem S(Bmp.get(), WithMask ? Mask.get() : nullptr);
    EXPECT_TRUE(S.IsEqualSize());
    // A resize command: new size, new pixels.
    auto New = Ramp(6, 2, 100);
    auto NewMask = GreyBitmap({{7, 7, 7, 7, 7, 7}, {200, 200, 200, 200, 200, 200}});
    // Assign changes the contents of the bitmap the step points to; the TBitmap object itself has
    // to stay the same.
    Bmp->Assign(New.get());
    Mask->Assign(NewMask.get());
    EXPECT_FALSE(S.IsEqualSize());
    S.Undo();
    EXPECT_TRUE(SameBitmaps(*Old, *Bmp)) << WithMask;
    // A step made without a mask does not touch the mask, which keeps its new contents through
    // Undo.
    EXPECT_TRUE(SameBitmaps(WithMask ? *OldMask : *NewMask, *Mask)) << WithMask;
    // Still unequal after Undo, because the sizes were exchanged too: the live bitmap is 4 by 3
    // again and the step now holds 6 by 2.
    EXPECT_FALSE(S.IsEqualSize());
    S.Redo();
    EXPECT_TRUE(SameBitmaps(*New, *Bmp)) << WithMask;
    EXPECT_TRUE(SameBitmaps(*NewMask, *Mask)) << WithMask;
    // Restore copies the stored size and pixels without exchanging them.
    S.Restore();
    EXPECT_TRUE(SameBitmaps(*Old, *Bmp));
    // A second Restore gives the same picture, which it could not if the first had put the live
    // pixels into the step.
    S.Restore();
    EXPECT_TRUE(SameBitmaps(*Old, *Bmp));
  }
}

TEST(UndoBmpItem, WholeStepOfEqualSizeSwapsInPlace) {
  auto Bmp = Ramp(3, 3, 10);
  auto Old = Ramp(3, 3, 10);
  TUndoBmpItem S(Bmp.get(), nullptr);
  TBitmap* Live = Bmp.get();
  Bmp->Canvas()->Brush.Color = clGreen;
  Bmp->Canvas()->FillRect({0, 0, 3, 3});
  S.Undo();
  EXPECT_EQ(Bmp.get(), Live);
  EXPECT_TRUE(SameBitmaps(*Old, *Bmp));
  S.Redo();
  EXPECT_TRUE(SameBitmaps(*SolidBitmap(3, 3, clGreen), *Bmp));
}

TEST(UndoBmpItem, IsEqualSizeByType) {
  auto Bmp = SolidBitmap(4, 3, clRed);
  auto Mask = SolidBitmap(4, 3, clBlack);
  TUndoBmpItem All(Bmp.get(), Mask.get()), OnlyBmp(Bmp.get(), nullptr), OnlyMask(nullptr, Mask.get());
  TUndoBmpItem Region(Bmp.get(), Mask.get(), {0, 0, 1, 1});
  // Each step compares only the targets it has, so a smaller mask matters to All and OnlyMask and
  // not to OnlyBmp. A region step reports equal whatever the mask's size.
  Mask->SetSize(2, 2);
  EXPECT_FALSE(All.IsEqualSize());
  EXPECT_TRUE(OnlyBmp.IsEqualSize());
  EXPECT_FALSE(OnlyMask.IsEqualSize());
  EXPECT_TRUE(Region.IsEqualSize());
  Mask->SetSize(4, 3);
  Bmp->SetSize(1, 3);
  EXPECT_FALSE(All.IsEqualSize());
  EXPECT_FALSE(OnlyBmp.IsEqualSize());
  EXPECT_TRUE(OnlyMask.IsEqualSize());
}

// Alpha is a percentage of the stored picture mixed into the live one. A step of the whole image
// ignores it, and values over 100 act as 100. In "HalfWithMask" the mask value goes halfway from
// 100 to 255, 177.5 cut to 177, while the bitmap pixel under stored mask 255 keeps its 200. At
// full alpha that weighting no longer applies: the same pixel returns to 0.
TEST(UndoBmpItem, FadeBack) {
  struct Case {
    const char* Name;
    bool Region;
    bool WithMask;
    int Alpha;
    int Pixel0, Pixel1;  // grey of pixels (0, 0) and (1, 0) after the fade (stored 0, live 200)
    int Mask0, Mask1;    // mask after the fade (stored 0 and 255, live 100)
  } Cases[] = {
      {"Zero", true, true, 0, 200, 200, 100, 100},
      {"WholeImage", false, true, 50, 200, 200, 100, 100},
      {"Full", true, true, 100, 0, 0, 0, 255},
      {"Over", true, true, 150, 0, 0, 0, 255},
      // Weighted by the stored mask: full weight where it was 0, none where it was 255.
      {"HalfWithMask", true, true, 50, 101, 200, 50, 177},
      {"HalfBitmapOnly", true, false, 50, 100, 100, 100, 100},
      {"Quarter", true, true, 25, 151, 200, 75, 138},
  };
  for (const Case& C : Cases) {
    auto Bmp = SolidBitmap(2, 1, clBlack);
    auto Mask = GreyBitmap({{0, 255}});
    TUndoBmpItem* S = C.Region ? new TUndoBmpItem(Bmp.get(), C.WithMask ? Mask.get() : nullptr, {0, 0, 2, 1})
                               : new TUndoBmpItem(Bmp.get(), C.WithMask ? Mask.get() : nullptr);
    std::unique_ptr<TUndoBmpItem> Owner(S);
    // The step already holds black and the mask {0, 255}; from here on the live grey is 200 and
    // the live mask 100.
    Bmp->Assign(SolidBitmap(2, 1, RGB(200, 200, 200)).get());
    Mask->Assign(GreyBitmap({{100, 100}}).get());
    S->AlphaBlend(C.Alpha);
    EXPECT_EQ(PixelAt(*Bmp, 0, 0), RGB(C.Pixel0, C.Pixel0, C.Pixel0)) << C.Name;
    EXPECT_EQ(PixelAt(*Bmp, 1, 0), RGB(C.Pixel1, C.Pixel1, C.Pixel1)) << C.Name;
    EXPECT_EQ(PixelAt(*Mask, 0, 0), RGB(C.Mask0, C.Mask0, C.Mask0)) << C.Name;
    EXPECT_EQ(PixelAt(*Mask, 1, 0), RGB(C.Mask1, C.Mask1, C.Mask1)) << C.Name;
  }
}

TEST(UndoBmpItem, FadeOfALayerWithoutMaskIsEven) {
  auto Bmp = SolidBitmap(2, 1, clBlack);
  TBitmap NoMask;
  TUndoBmpItem S(Bmp.get(), &NoMask, {0, 0, 2, 1});
  // A mask that is given but empty still makes a step for both targets. With no stored mask values
  // to weight by, the fade falls back to an even mix, 200 to 100 in both pixels.
  ASSERT_EQ(S.UndoType(), TUndoType::utAll);
  Bmp->Assign(SolidBitmap(2, 1, RGB(200, 200, 200)).get());
  S.AlphaBlend(50);
  EXPECT_EQ(PixelAt(*Bmp, 0, 0), RGB(100, 100, 100));
  EXPECT_EQ(PixelAt(*Bmp, 1, 0), RGB(100, 100, 100));
  EXPECT_TRUE(NoMask.Empty());
}

TEST(UndoBmpItem, MixBackThroughAMask) {
  const auto Through = GreyBitmap({{0, 128, 255}});
  for (bool Flat : {false, true}) {
    auto Bmp = SolidBitmap(3, 1, clBlack);
    auto Mask = GreyBitmap({{0, 0, 0}});
    TUndoBmpItem S(Bmp.get(), Mask.get(), {0, 0, 3, 1});
    Bmp->Assign(SolidBitmap(3, 1, RGB(255, 255, 255)).get());
    Mask->Assign(GreyBitmap({{255, 255, 255}}).get());
    S.AlphaBlend(Through.get(), Flat);
    // Weight (255 - m) / 255; flat: only where m is 0.
    EXPECT_EQ(PixelAt(*Bmp, 0, 0), clBlack) << Flat;
    // The stored pixel is 0 and the live one 255. With m = 128 the stored one weighs 127/255,
    // which leaves 128; flat mixing leaves the pixel as it was.
    EXPECT_EQ(PixelAt(*Bmp, 1, 0), Flat ? clWhite : RGB(128, 128, 128)) << Flat;
    EXPECT_EQ(PixelAt(*Bmp, 2, 0), clWhite) << Flat;
    EXPECT_EQ(PixelAt(*Mask, 0, 0), clBlack);
    // The mask is mixed smoothly in both runs; Flat changes only how the bitmap is treated.
    EXPECT_EQ(PixelAt(*Mask, 1, 0), RGB(128, 128, 128));
    EXPECT_EQ(PixelAt(*Mask, 2, 0), clWhite);
  }
  // A whole-image step mixes nothing.
  auto Bmp = SolidBitmap(3, 1, clBlack);
  TUndoBmpItem Whole(Bmp.get(), nullptr);
  Bmp->Assign(SolidBitmap(3, 1, clWhite).get());
  Whole.AlphaBlend(Through.get(), false);
  EXPECT_TRUE(SameBitmaps(*SolidBitmap(3, 1, clWhite), *Bmp));
}

TEST(UndoBmpItem, RestoreBlankOnlyForBitmapRegionSteps) {
  const auto Blank = GreyBitmap({{255, 0, 254}});
  auto Bmp = SolidBitmap(3, 1, clRed);
  auto Mask = GreyBitmap({{0, 0, 0}});
  TUndoBmpItem OnlyBmp(Bmp.get(), nullptr, {0, 0, 3, 1});
  TUndoBmpItem Both(Bmp.get(), Mask.get(), {0, 0, 3, 1});
  Bmp->Assign(SolidBitmap(3, 1, clBlue).get());
  // A step that also holds a mask restores nothing here, so the bitmap stays blue.
  Both.RestoreBlank(Blank.get());
  EXPECT_TRUE(SameBitmaps(*SolidBitmap(3, 1, clBlue), *Bmp));
  OnlyBmp.RestoreBlank(Blank.get());
  // Only the value 255 brings the stored pixel back. 254 counts as not blank, so the last pixel
  // keeps its blue.
  EXPECT_EQ(PixelAt(*Bmp, 0, 0), clRed);
  EXPECT_EQ(PixelAt(*Bmp, 1, 0), clBlue);
  EXPECT_EQ(PixelAt(*Bmp, 2, 0), clBlue);
}

TEST(UndoBmpItem, ResetDataStoresANewRectangle) {
  auto Bmp = Ramp(4, 4, 0);
  TUndoBmpItem S(Bmp.get(), nullptr, {0, 0, 1, 1});
  auto Other = Ramp(4, 4, 50);
  // The new pixels come from Other, but the step's target stays Bmp. The Undo below therefore
  // writes Other's 2 by 2 corner into Bmp, from 4 pixels or 12 bytes of storage.
  S.ResetData(Other.get(), nullptr, {2, 2, 4, 4});
  EXPECT_EQ(S.Region(), (TRect{2, 2, 4, 4}));
  EXPECT_EQ(S.UndoMode(), TUndoMode::umRegion);
  EXPECT_EQ(S.Bmp(), Bmp.get());
  EXPECT_EQ(S.GetMemSize(), 12);
  auto Expected = Ramp(4, 4, 0);
  for (int y = 2; y < 4; ++y)
    for (int x = 2; x < 4; ++x) SetBitmapPixel(*Expected, x, y, PixelAt(*Other, x, y));
  S.Undo();
  EXPECT_TRUE(SameBitmaps(*Expected, *Bmp));
}

TEST(UndoBmpItem, StepsInAListUndoInOrder) {
  UndoState::Reset();
  auto Bmp = SolidBitmap(2, 2, clBlack);
  TUndoList L(5);
  const TColor Colors[] = {clRed, clLime, clBlue};
  for (TColor C : Colors) {
    // Recorded before the paint, so the step at index 0 holds black and being at index 0 shows
    // red. Three steps of 2 by 2 pixels take 3 * 12 = 36 bytes.
    L.Add(new TUndoBmpItem(Bmp.get(), nullptr, {0, 0, 2, 2}));
    Bmp->Canvas()->Brush.Color = C;
    Bmp->Canvas()->FillRect({0, 0, 2, 2});
  }
  EXPECT_EQ(L.GetMemSize(), 36);
  L.UndoAll();
  EXPECT_EQ(PixelAt(*Bmp, 1, 1), clBlack);
  L.RedoAll();
  EXPECT_EQ(PixelAt(*Bmp, 1, 1), clBlue);
  L.UndoRedoUntil(0);
  EXPECT_EQ(PixelAt(*Bmp, 1, 1), clRed);
  L.UndoRedoUntil(1);
  EXPECT_EQ(PixelAt(*Bmp, 1, 1), clLime);
  L.Undo();
  L.Undo();
  EXPECT_EQ(PixelAt(*Bmp, 1, 1), clBlack);
  L.Redo();
  EXPECT_EQ(PixelAt(*Bmp, 1, 1), clRed);
}

}  // namespace

namespace {

// A smooth 24-bit picture, different for each Seed: what a photograph is to the packing.
std::unique_ptr<TBitmap> SmoothPicture(int W, int H, int Seed) {
  auto B = std::make_unique<TBitmap>();
  B->SetPixelFormat(TPixelFormat::pf24bit);
  B->SetSize(W, H);
  for (int y = 0; y < H; ++y) {
    uint8_t* Row = B->ScanLine(y);
    for (int x = 0; x < W; ++x) {
      // The casts wrap at 256, which tall pictures and large seeds do reach. Neighbouring pixels
      // differ little, and the "& 3" in the third byte adds a ripple of 0 to 3 so that rows are
      // not plain repeats.
      Row[3 * x] = static_cast<uint8_t>(x / 4 + Seed * 17);
      Row[3 * x + 1] = static_cast<uint8_t>(y / 3 + Seed * 5);
      Row[3 * x + 2] = static_cast<uint8_t>((x + y) / 5 + ((x * 7 + y * 3 + Seed) & 3));
    }
  }
  return B;
}

// Copies the pixel bytes row by row into the existing bitmap, so the steps' pointer to it stays
// good. Both bitmaps have to be 24-bit, and From at least as large as Target; the row padding is
// left alone.
void Paint(TBitmap& Target, const TBitmap& From) {
  for (int y = 0; y < Target.Height(); ++y)
    std::memcpy(Target.ScanLine(y), const_cast<TBitmap&>(From).ScanLine(y), size_t(Target.Width()) * 3);
}

}  // namespace

// A document's list keeps its older whole-picture steps packed, far smaller than the
// picture, and every undo, redo and jump through the history gives back each state to the
// byte; the current step, which previews and Fade read, is never packed.
TEST(UndoPacking, OlderStepsArePackedAndEveryStateComesBack) {
  constexpr int W = 640, H = 420, Steps = 5;
  const int64_t Raw = int64_t{W} * H * 3;
  TBitmap Live;
  Live.SetPixelFormat(TPixelFormat::pf24bit);
  Live.SetSize(W, H);
  std::vector<std::unique_ptr<TBitmap>> States;
  States.push_back(SmoothPicture(W, H, 0));
  Paint(Live, *States[0]);
  TUndoList List(10);
  List.SetPackOlderSteps(true);
  for (int i = 1; i <= Steps; ++i) {
    // Takes the picture as it is before state i is painted, so the step at index i - 1 holds
    // States[i - 1].
    List.Add(new TUndoBmpItem(&Live, nullptr));
    States.push_back(SmoothPicture(W, H, i));
    Paint(Live, *States.back());
  }
  EXPECT_EQ(List.CurrentUndo()->GetMemSize(), Raw);
  // The last step is left out because it is the current one and stays whole. Raw is 640 * 420 * 3
  // = 806400 bytes, so each older step has to fit in less than 268800.
  for (int i = 0; i < Steps - 1; ++i) EXPECT_LT(List.GetItem(i)->GetMemSize() * 3, Raw) << "step " << i;
  for (int i = Steps; i-- > 0;) {
    List.Undo();
    ASSERT_TRUE(SameBitmaps(Live, *States[size_t(i)])) << "undone to " << i;
  }
  for (int i = 1; i <= Steps; ++i) {
    List.Redo();
    ASSERT_TRUE(SameBitmaps(Live, *States[size_t(i)])) << "redone to " << i;
  }
  for (const int Target : {1, 4, 0, 3}) {
    List.UndoRedoUntil(Target);
    // A jump leaves the target step applied, and the step at index t leads to state t + 1: target
    // 1 shows States[2].
    ASSERT_TRUE(SameBitmaps(Live, *States[size_t(Target) + 1])) << "jumped to " << Target;
  }
  // The step read by a dialog gives its pixels even when it had been packed.
  List.UndoRedoUntil(Steps - 1);
  auto* First = dynamic_cast<TUndoBmpItem*>(List.GetItem(0));
  ASSERT_NE(First, nullptr);
  EXPECT_LT(First->GetMemSize() * 3, Raw);
  TBitmap Back;
  ASSERT_TRUE(First->BmpData().AssignTo(&Back));
  EXPECT_TRUE(SameBitmaps(Back, *States[0]));
}

// A list that does not pack (an inner list, a list of a test) keeps its steps as they are.
TEST(UndoPacking, ListsThatDoNotPackKeepTheirStepsWhole) {
  TBitmap Live;
  Live.SetPixelFormat(TPixelFormat::pf24bit);
  Live.SetSize(300, 200);
  Paint(Live, *SmoothPicture(300, 200, 1));
  TUndoList List(10);
  List.Add(new TUndoBmpItem(&Live, nullptr));
  // The second step makes the first one an older step, the kind a packing list would pack. It
  // keeps its full 180000 bytes here.
  List.Add(new TUndoBmpItem(&Live, nullptr));
  EXPECT_EQ(List.GetItem(0)->GetMemSize(), 300 * 200 * 3);
}

namespace {

// A grey picture (a mask's pixels) from the first bytes of a smooth one.
std::unique_ptr<TBitmap> GreyPicture(int W, int H, int Seed) {
  auto B = SmoothPicture(W, H, Seed);
  for (int y = 0; y < H; ++y) {
    uint8_t* Row = B->ScanLine(y);
    // Equal channels matter because a step keeps one byte a pixel for a mask; a coloured mask
    // would not come back to the byte.
    for (int x = 0; x < W; ++x) Row[3 * x + 1] = Row[3 * x + 2] = Row[3 * x];
  }
  return B;
}

struct PackedUndoCase {
  const char* Name;
  int Threads;
  int Grain;  // the least pixels a band holds (1: small pictures split too)
  bool Region;
  bool WithMask;
};

class PackedUndo : public ::testing::TestWithParam<PackedUndoCase> {};

}  // namespace

// A packed step of a picture whose rows are not a multiple of four bytes (each bitmap row
// padded) and whose copy spans several packed bands gives back every state to the byte,
// undone and redone, whole or as a rectangle off the corner, with a mask or without, on
// one thread and on eight.
TEST_P(PackedUndo, UndoesAndRedoesEveryByte) {
  const auto C = GetParam();
  // A named local, so the thread and band setting object lives until the end of the test body.
  gwtest::TBandSetting Bands(C.Threads, C.Grain);
  // A row is 333 * 3 = 999 bytes and is padded to 1000, so code that takes rows as lying end to
  // end would go wrong here.
  constexpr int W = 333, H = 1601, Steps = 4;
  // The rectangle is 311 by 1577 pixels and leaves a margin on all four sides, so pixels written
  // outside it show up in the comparison.
  const TRect Rgn(5, 3, 5 + 311, 3 + 1577);
  TBitmap Live, Mask;
  for (TBitmap* B : {&Live, &Mask}) {
    B->SetPixelFormat(TPixelFormat::pf24bit);
    B->SetSize(W, H);
  }
  std::vector<std::unique_ptr<TBitmap>> States, Masks;
  // Saves state i and paints it into the live pair. Calls have to run 0, 1, 2 and so on, because i
  // is later used as the index into States and Masks. The mask gets its own seed, so that bitmap
  // and mask are not mixed up unnoticed.
  const auto Show = [&](int i) {
    States.push_back(SmoothPicture(W, H, i));
    Masks.push_back(GreyPicture(W, H, 7 * i + 3));
    Paint(Live, *States.back());
    Paint(Mask, *Masks.back());
  };
  Show(0);
  TUndoList List(10);
  List.SetPackOlderSteps(true);
  for (int i = 1; i <= Steps; ++i) {
    TBitmap* M = C.WithMask ? &Mask : nullptr;
    List.Add(C.Region ? new TUndoBmpItem(&Live, M, Rgn) : new TUndoBmpItem(&Live, M));
    Show(i);
  }
  const TRect Kept = C.Region ? Rgn : TRect(0, 0, W, H);
  // Three bytes a pixel, and a fourth when the mask is kept. The rectangle with a mask comes to
  // 490447 * 4 = 1961788 bytes.
  const int64_t Raw = int64_t{Kept.Width()} * Kept.Height() * (C.WithMask ? 4 : 3);
  for (int i = 0; i < Steps - 1; ++i) ASSERT_LT(List.GetItem(i)->GetMemSize() * 3, Raw) << "step " << i << " packed";
  // What each state looks like through the step: outside a rectangle step the picture
  // keeps the last state's pixels.
  const auto Expected = [&](int i, bool OfMask) {
    auto E = std::make_unique<TBitmap>();
    E->Assign(OfMask ? Masks.back().get() : States.back().get());
    const TBitmap& From = OfMask ? *Masks[size_t(i)] : *States[size_t(i)];
    // Without a mask in the steps, undo and redo leave the live mask alone, so it is expected to
    // show the last state throughout.
    if (OfMask && !C.WithMask) return E;
    for (int y = Kept.Top; y < Kept.Bottom; ++y)
      std::memcpy(E->ScanLine(y) + Kept.Left * 3, From.ScanLine(y) + Kept.Left * 3, size_t(Kept.Width()) * 3);
    return E;
  };
  // A failed ASSERT leaves only this lambda, so the walk goes on and later states are checked too.
  const auto Check = [&](int i, const char* What) {
    ASSERT_TRUE(SameBitmaps(*Expected(i, false), Live)) << What << " " << i;
    ASSERT_TRUE(SameBitmaps(*Expected(i, true), Mask)) << What << " " << i << ", the mask";
  };
  // i is lowered before the body runs, from 3 down to 0, and matches the state that each Undo
  // brings back.
  for (int i = Steps; i-- > 0;) {
    List.Undo();
    Check(i, "undone to");
  }
  for (int i = 1; i <= Steps; ++i) {
    List.Redo();
    Check(i, "redone to");
  }
  // From index 3 the jumps go back three steps, forward three, back two and forward one, so steps
  // are unpacked in both directions and over different distances.
  for (const int Target : {0, 3, 1, 2}) {
    List.UndoRedoUntil(Target);
    Check(Target + 1, "jumped to");
  }
}

// The last argument names each case after its Name field. GoogleTest needs these names to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Shapes, PackedUndo,
                         ::testing::Values(PackedUndoCase{"WholeOneThread", 1, 0, false, false},
                                           PackedUndoCase{"WholeEightThreads", 8, 1, false, false},
                                           PackedUndoCase{"RectangleOneThread", 1, 0, true, false},
                                           PackedUndoCase{"RectangleEightThreads", 8, 1, true, false},
                                           PackedUndoCase{"MaskOneThread", 1, 0, false, true},
                                           PackedUndoCase{"RectangleMaskEightThreads", 8, 1, true, true}),
                         [](const auto& Info) { return std::string(Info.param.Name); });
