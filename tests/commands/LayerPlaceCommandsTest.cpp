// The Layer menu's commands on where a layer sits, its name, its switches and its edge, run
// by the runner on a layered document with no window: what each does, that Undo and Redo
// give the stack back and again, that a series of the same edit on one layer is one step,
// and that each refuses, making no step, where its item would not be offered.
#include <gtest/gtest.h>

#include <QStringList>

#include "commands/CommandRunner.h"
#include "commands/LayerPlaceCommands.h"
#include "commands/LayerStackCommands.h"
#include "commands/RunnerHost.h"
#include "document/Document.h"
#include "document/MyGraphic.h"
#include "document/Undo.h"
#include "pixel/AlphaEdges.h"
#include "support/BitmapTest.h"

namespace {

using namespace gwtest;

// A host that answers the question a command asks with Answer (or declines), and notes
// what it was asked and what Repeat was told.
class TAnswerHost : public IRunnerHost {
 public:
  QString Answer = QStringLiteral("Ciel");
  bool Declines = false;
  QStringList Asked;
  QStringList Remembered;
  QStringList Told;
  void Tell(const QString& Message) override { Told << Message; }
  bool AskText(const QString& Title, const QString& Prompt, QString& Text) override {
    Asked << Title << Prompt << Text;
    if (Declines) return false;
    Text = Answer;
    return true;
  }
  void Remember(const QString& Title, QObject*, TNotifyEvent, int Flag) override {
    Remembered << QStringLiteral("%1 %2").arg(Title).arg(Flag);
  }
};

// A 40 x 30 picture with three layers above it: #1 (10 x 8 at (2, 3), transparent on its
// left column and, lower down, on a stair of 3-row steps), #2 (6 x 6 at (20, 10)) and #3
// (4 x 4 at (5, 5)); #2 current.
std::unique_ptr<TDocument> MakeStack() {
  auto D = std::make_unique<TDocument>(20, TImageSourceType::srcFile);
  TMyImageLayered* I = D->Image();
  I->AddBackground(TestPicture(40, 30, 1).get(), nullptr, QStringLiteral("#0"));
  auto M1 = MakeBitmap(10, 8, [](int x, int y) { return x <= y / 3 ? clWhite : clBlack; });
  I->AddLayer(TestPicture(10, 8, 2).get(), M1.get(), TPoint(2, 3), 100, QStringLiteral("#1"));
  I->AddLayer(TestPicture(6, 6, 3).get(), nullptr, TPoint(20, 10), 100, QStringLiteral("#2"));
  I->AddLayer(TestPicture(4, 4, 4).get(), nullptr, TPoint(5, 5), 100, QStringLiteral("#3"));
  I->SetLayerIndex(2);
  D->SetColorCount(16777216);
  return D;
}

// Everything these commands may change, one line per layer from the background up, and
// which layer is current.
QStringList StackState(const TMyImageLayered* I) {
  QStringList S;
  for (int k = 0; k < I->Layers()->Count(); ++k) {
    const TLayerItem* L = I->Layers()->GetItem(k);
    const TBitmap* M = L->Mask();
    S << QStringLiteral("%1|%2|%3|%4,%5|%6|%7")
             .arg(L->Caption)
             .arg(L->Visible)
             .arg(L->Locked)
             .arg(L->Pos.X)
             .arg(L->Pos.Y)
             .arg(BitmapDigest(*L->Bitmap()))
             .arg(M && !M->Empty() ? BitmapDigest(*M) : 0);
  }
  S << QStringLiteral("current %1").arg(I->LayerIndex());
  return S;
}

QStringList Captions(const TMyImageLayered* I) {
  QStringList C;
  for (int k = 0; k < I->Layers()->Count(); ++k) C << I->Layers()->GetItem(k)->Caption;
  return C;
}

TLayerItem* Layer(TDocument& D, int Index) { return D.Image()->Layers()->GetItem(Index); }

// The current layer's mask with Edge applied to a copy of it, as it was before the command.
uint64_t EdgeOf(void (*Edge)(TBitmap*), const TBitmap& Mask) {
  auto C = Copy(Mask);
  Edge(C.get());
  return BitmapDigest(*C);
}

TEST(LayerPlaceCommandsTest, EachCommandChangesItsLayerAndIsUndoneAndRedone) {
  struct TCase {
    const char* Name;
    const TCommandRecord* Record;
    int Current;  // the layer made current first
    QStringList Captions;
    int CurrentAfter;
    const char* Title;
    std::function<void(TDocument&, const TMyImageLayered& Before)> Check;
    std::function<void(TDocument&)> Prepare = nullptr;
  };
  // The selection shown over image pixels R.
  const auto Select = [](TRect R, TMyShape Shape = TMyShape::ssRect) {
    return [R, Shape](TDocument& D) {
      D.Selection.Visible = true;
      D.Selection.Shape = Shape;
      D.Selection.Rect = R;
    };
  };
  const auto MaskIs = [](void (*Edge)(TBitmap*)) {
    return [Edge](TDocument& D, const TMyImageLayered& Before) {
      EXPECT_EQ(BitmapDigest(*Layer(D, 1)->Mask()), EdgeOf(Edge, *Before.Layers()->GetItem(1)->Mask()));
      EXPECT_EQ(BitmapDigest(*Layer(D, 1)->Bitmap()), BitmapDigest(*Before.Layers()->GetItem(1)->Bitmap()))
          << "only the mask changes";
    };
  };
  const QStringList Stack = {"#0", "#1", "#2", "#3"};
  const TCase Cases[] = {
      {"centre", LayerCentreRecord(1), 2, Stack, 2, "Centrer le calque",
       [](TDocument& D, const TMyImageLayered&) { EXPECT_EQ(Layer(D, 2)->Pos, TPoint(17, 12)); }},
      {"centre horizontally", LayerCentreRecord(2), 2, Stack, 2, "Centrer le calque",
       [](TDocument& D, const TMyImageLayered&) { EXPECT_EQ(Layer(D, 2)->Pos, TPoint(17, 10)); }},
      {"centre vertically", LayerCentreRecord(3), 1, Stack, 1, "Centrer le calque",
       [](TDocument& D, const TMyImageLayered&) { EXPECT_EQ(Layer(D, 1)->Pos, TPoint(2, 11)); }},
      {"to the top", LayerOrderRecord(1), 1, {"#0", "#2", "#3", "#1"}, 3, "Déplacer calque", nullptr},
      {"one up", LayerOrderRecord(2), 1, {"#0", "#2", "#1", "#3"}, 2, "Déplacer calque", nullptr},
      {"one down", LayerOrderRecord(3), 3, {"#0", "#1", "#3", "#2"}, 2, "Déplacer calque", nullptr},
      {"to the back", LayerOrderRecord(4), 3, {"#0", "#3", "#1", "#2"}, 1, "Déplacer calque", nullptr},
      {"rename", &RenameLayerRecord, 2, {"#0", "#1", "Ciel", "#3"}, 2, "Renommer le calque", nullptr},
      {"hide", &LayerVisibleRecord, 2, Stack, 2, "Options du calque",
       [](TDocument& D, const TMyImageLayered&) { EXPECT_FALSE(Layer(D, 2)->Visible); }},
      {"lock", &LayerLockRecord, 2, Stack, 2, "Options du calque",
       [](TDocument& D, const TMyImageLayered&) { EXPECT_TRUE(Layer(D, 2)->Locked); }},
      {"smooth the edge", LayerEdgeRecord(1), 1, Stack, 1, "Effet de bord", MaskIs(SmoothAlphaEdge)},
      {"optimise the edge", LayerEdgeRecord(2), 1, Stack, 1, "Effet de bord", MaskIs(OptimizedEdge)},
      {"blur the edge", LayerEdgeRecord(3), 1, Stack, 1, "Effet de bord", MaskIs(BlurAlphaEdge)},
      // Torn edges are drawn at random: the mask changes, the pixels do not.
      {"tear the edge", LayerEdgeRecord(4), 1, Stack, 1, "Effet de bord",
       [](TDocument& D, const TMyImageLayered& Before) {
         EXPECT_NE(BitmapDigest(*Layer(D, 1)->Mask()), BitmapDigest(*Before.Layers()->GetItem(1)->Mask()));
         EXPECT_EQ(BitmapDigest(*Layer(D, 1)->Bitmap()), BitmapDigest(*Before.Layers()->GetItem(1)->Bitmap()));
       }},
      // #1 lies over image pixels (2, 3) to (12, 11).
      {"crop to the selection", &CropLayerRecord, 1, Stack, 1, "Recadrer le calque",
       [](TDocument& D, const TMyImageLayered& Before) {
         const TLayerItem* L = Layer(D, 1);
         EXPECT_EQ(L->Pos, TPoint(4, 5));
         ASSERT_EQ(L->Bitmap()->Width(), 6);
         ASSERT_EQ(L->Bitmap()->Height(), 3);
         EXPECT_EQ(GetBitmapPixel(*L->Bitmap(), 0, 0), GetBitmapPixel(*Before.Layers()->GetItem(1)->Bitmap(), 2, 2));
         EXPECT_FALSE(D.Selection.Visible) << "the selection goes with the part it held";
       },
       Select(TRect(4, 5, 10, 8))},
      {"crop past the layer's edge", &CropLayerRecord, 1, Stack, 1, "Recadrer le calque",
       [](TDocument& D, const TMyImageLayered&) {
         EXPECT_EQ(Layer(D, 1)->Pos, TPoint(2, 3));
         EXPECT_EQ(Layer(D, 1)->Bitmap()->Width(), 3);
         EXPECT_EQ(Layer(D, 1)->Bitmap()->Height(), 2);
         EXPECT_EQ(GetBitmapPixel(*Layer(D, 1)->Mask(), 0, 0), clWhite) << "its transparent column stays";
       },
       Select(TRect(0, 0, 5, 5))},
      {"crop to an ellipse", &CropLayerRecord, 1, Stack, 1, "Recadrer le calque",
       [](TDocument& D, const TMyImageLayered&) {
         const TLayerItem* L = Layer(D, 1);
         ASSERT_EQ(L->Bitmap()->Width(), 10);
         EXPECT_EQ(GetBitmapPixel(*L->Mask(), 9, 0), clWhite) << "outside the ellipse";
         EXPECT_EQ(GetBitmapPixel(*L->Mask(), 9, 7), clWhite) << "outside the ellipse";
         EXPECT_EQ(GetBitmapPixel(*L->Mask(), 5, 4), clBlack) << "inside";
       },
       Select(TRect(2, 3, 12, 11), TMyShape::ssEllipse)},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    ASSERT_NE(C.Record, nullptr);
    auto D = MakeStack();
    D->Image()->SetLayerIndex(C.Current);
    if (C.Prepare) C.Prepare(*D);
    TAnswerHost Host;
    TMyImageLayered Before;
    Before.Assign(D->Image());
    const QStringList Was = StackState(D->Image());
    ASSERT_TRUE(TCommandRunner(*D, &Host).Run(*C.Record));
    ASSERT_EQ(D->UndoList().Count(), 1) << "one undo step";
    EXPECT_EQ(D->UndoList().CurrentUndo()->Caption(), QString::fromUtf8(C.Title));
    EXPECT_EQ(Captions(D->Image()), C.Captions);
    EXPECT_EQ(D->Image()->LayerIndex(), C.CurrentAfter);
    if (C.Check) C.Check(*D, Before);
    const QStringList Is = StackState(D->Image());
    EXPECT_NE(Is, Was);
    // Only the edge effects are offered again by Repeat, as edge effects.
    EXPECT_EQ(Host.Remembered, C.Record->Parent && QByteArray(C.Record->Parent) == "MenuCalqueEffetBord"
                                   ? QStringList{QStringLiteral("Effet de bord 4")}
                                   : QStringList());
    D->Undo();
    EXPECT_EQ(StackState(D->Image()), Was) << "undo";
    D->Redo();
    EXPECT_EQ(StackState(D->Image()), Is) << "redo";
  }
}

TEST(LayerPlaceCommandsTest, RenameAsksWithTheShownCaptionAndDecliningMakesNothing) {
  auto D = MakeStack();
  TAnswerHost Host;
  Host.Declines = true;
  EXPECT_FALSE(TCommandRunner(*D, &Host).Run(RenameLayerRecord));
  EXPECT_EQ(Host.Asked, QStringList({"Renommer le calque", "Entrez un nouveau nom :", "#2"}));
  EXPECT_EQ(D->UndoList().Count(), 0);
  EXPECT_EQ(Layer(*D, 2)->Caption, QStringLiteral("#2"));
  // With no window nobody answers: the name stays.
  EXPECT_FALSE(TCommandRunner(*D).Run(RenameLayerRecord));
  EXPECT_EQ(Layer(*D, 2)->Caption, QStringLiteral("#2"));
}

TEST(LayerPlaceCommandsTest, EachRefusesWhereItsItemIsNotOffered) {
  struct TCase {
    const char* Name;
    const TCommandRecord* Record;
    std::function<void(TDocument&)> Prepare;
  };
  const auto Current = [](int Index) { return [Index](TDocument& D) { D.Image()->SetLayerIndex(Index); }; };
  const TCase Cases[] = {
      {"centre the background", LayerCentreRecord(1), Current(0)},
      {"centre a locked layer", LayerCentreRecord(1), [](TDocument& D) { Layer(D, 2)->Locked = true; }},
      {"centre a hidden layer", LayerCentreRecord(2), [](TDocument& D) { Layer(D, 2)->Visible = false; }},
      {"centre a layer already centred", LayerCentreRecord(1), [](TDocument& D) { Layer(D, 2)->Pos = TPoint(17, 12); }},
      {"the top layer to the top", LayerOrderRecord(1), Current(3)},
      {"the top layer one up", LayerOrderRecord(2), Current(3)},
      {"the lowest layer one down", LayerOrderRecord(3), Current(1)},
      {"the lowest layer to the back", LayerOrderRecord(4), Current(1)},
      {"the background moved", LayerOrderRecord(1), Current(0)},
      {"two layers reordered",
       LayerOrderRecord(4), [](TDocument& D) {
         D.Image()->DeleteLayer(3);
         D.Image()->DeleteLayer(1);
         D.Image()->SetLayerIndex(1);
       }},
      {"rename the background", &RenameLayerRecord, Current(0)},
      {"crop with no selection shown", &CropLayerRecord, Current(1)},
      {"crop to an inverted selection", &CropLayerRecord,
       [](TDocument& D) {
         D.Image()->SetLayerIndex(1);
         D.Selection = {true, true, TMyShape::ssRect, TRect(4, 5, 10, 8)};
       }},
      {"crop the background", &CropLayerRecord,
       [](TDocument& D) {
         D.Image()->SetLayerIndex(0);
         D.Selection = {true, false, TMyShape::ssRect, TRect(4, 5, 10, 8)};
       }},
      {"the edge of a layer with no mask", LayerEdgeRecord(1), Current(2)},
      {"the edge of a locked layer", LayerEdgeRecord(2),
       [](TDocument& D) {
         D.Image()->SetLayerIndex(1);
         Layer(D, 1)->Locked = true;
       }},
      {"the edge of a hidden layer", LayerEdgeRecord(3),
       [](TDocument& D) {
         D.Image()->SetLayerIndex(1);
         Layer(D, 1)->Visible = false;
       }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto D = MakeStack();
    C.Prepare(*D);
    TAnswerHost Host;
    const QStringList Was = StackState(D->Image());
    EXPECT_FALSE(TCommandRunner(*D, &Host).Run(*C.Record));
    EXPECT_EQ(D->UndoList().Count(), 0);
    EXPECT_EQ(StackState(D->Image()), Was);
    EXPECT_TRUE(Host.Asked.isEmpty()) << "nothing is asked where nothing is offered";
  }
}

TEST(LayerPlaceCommandsTest, ACropOfNoPixelOfTheLayerTellsSo) {
  auto D = MakeStack();
  D->Image()->SetLayerIndex(1);
  D->Selection = {true, false, TMyShape::ssRect, TRect(20, 20, 30, 28)};
  TAnswerHost Host;
  EXPECT_FALSE(TCommandRunner(*D, &Host).Run(CropLayerRecord));
  EXPECT_EQ(Host.Told, QStringList{QStringLiteral("Aucun pixel à traiter !")});
  EXPECT_EQ(D->UndoList().Count(), 0);
  EXPECT_TRUE(D->Selection.Visible);
}

// The same edit of the same layer right after itself is one step holding the state before
// the first; another layer, or another kind of edit, starts a step of its own.
TEST(LayerPlaceCommandsTest, ASeriesOfOneEditOnOneLayerIsOneStep) {
  struct TCase {
    const char* Name;
    std::vector<std::pair<const TCommandRecord*, int>> Runs;  // each record on that layer
    int Steps;
  };
  const TCase Cases[] = {
      {"centred one way then the other", {{LayerCentreRecord(2), 2}, {LayerCentreRecord(3), 2}}, 1},
      {"moved up twice", {{LayerOrderRecord(2), 1}, {LayerOrderRecord(2), -1}}, 1},
      {"moved up then back down", {{LayerOrderRecord(2), 1}, {LayerOrderRecord(3), -1}}, 1},
      {"renamed twice", {{&RenameLayerRecord, 2}, {&RenameLayerRecord, 2}}, 1},
      {"hidden then locked", {{&LayerVisibleRecord, 2}, {&LayerLockRecord, 2}}, 1},
      {"two layers centred", {{LayerCentreRecord(1), 2}, {LayerCentreRecord(1), 3}}, 2},
      {"centred then renamed", {{LayerCentreRecord(1), 2}, {&RenameLayerRecord, 2}}, 2},
      {"two layers hidden", {{&LayerVisibleRecord, 1}, {&LayerVisibleRecord, 2}}, 2},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto D = MakeStack();
    TAnswerHost Host;
    const QStringList Was = StackState(D->Image());
    for (const auto& [Record, Index] : C.Runs) {
      // -1: the layer the last run left current.
      if (Index >= 0) D->Image()->SetLayerIndex(Index);
      D->FlagUndoModified = false;
      Host.Answer += QStringLiteral("+");
      ASSERT_TRUE(TCommandRunner(*D, &Host).Run(*Record));
    }
    EXPECT_EQ(D->UndoList().Count(), C.Steps);
    EXPECT_EQ(D->FlagUndoModified, C.Steps == 1) << "a continued step marks the image changed";
    const QStringList Is = StackState(D->Image());
    for (int k = 0; k < C.Steps; ++k) D->Undo();
    // The current layer aside, the stack is as before the first edit.
    QStringList Back = StackState(D->Image()), Start = Was;
    Back.removeLast();
    Start.removeLast();
    EXPECT_EQ(Back, Start) << "undo";
    for (int k = 0; k < C.Steps; ++k) D->Redo();
    Back = StackState(D->Image());
    QStringList Again = Is;
    Back.removeLast();
    Again.removeLast();
    EXPECT_EQ(Back, Again) << "redo";
  }
}

// The mouse, the layers panel and the commands open their steps through the same routines:
// an edit made by hand right after the command that did the same to the same layer joins
// its step, and one Undo gives back the layer as it was before both.
TEST(LayerPlaceCommandsTest, EditsByHandJoinTheCommandsStepOfTheSameKind) {
  struct TCase {
    const char* Name;
    std::function<void(TDocument&, TCommandRunner&)> Edits;
    int Steps;
    const char* Title;  // of the step on top
  };
  // The current layer dragged by (DX, DY), as the view does it: the move first, then its step.
  const auto Drag = [](int DX, int DY) {
    return [DX, DY](TDocument& D, TCommandRunner& Run) {
      TLayerItem* L = D.Image()->CurrentLayer();
      const TPoint Old = L->Pos;
      L->Pos = TPoint(Old.X + DX, Old.Y + DY);
      ASSERT_TRUE(PrepareLayerPosUndo(Run, QStringLiteral("Déplacer"), &Old));
    };
  };
  // The current layer moved in the stack by the panel: the move first, then its step.
  const auto Restack = [](int To) {
    return [To](TDocument& D, TCommandRunner& Run) {
      const int From = D.Image()->LayerIndex();
      D.Image()->MoveLayer(From, To);
      ASSERT_TRUE(PrepareLayerIndexUndo(Run, From, To));
    };
  };
  const auto RunRecord = [](const TCommandRecord* R) {
    return [R](TDocument&, TCommandRunner& Run) { ASSERT_TRUE(Run.Run(*R)); };
  };
  const auto Both = [](auto A, auto B) {
    return [A, B](TDocument& D, TCommandRunner& Run) {
      A(D, Run);
      B(D, Run);
    };
  };
  const TCase Cases[] = {
      {"dragged twice", Both(Drag(3, 1), Drag(-1, 4)), 1, "Déplacer"},
      {"centred, then dragged", Both(RunRecord(LayerCentreRecord(1)), Drag(2, 2)), 1, "Centrer le calque"},
      {"dragged, then centred", Both(Drag(2, 2), RunRecord(LayerCentreRecord(1))), 1, "Déplacer"},
      {"restacked twice by the panel", Both(Restack(3), Restack(1)), 1, "Déplacer calque"},
      {"restacked by the panel, then by the menu", Both(Restack(3), RunRecord(LayerOrderRecord(3))), 1,
       "Déplacer calque"},
      {"hidden, then its opacity set by hand",
       Both(RunRecord(&LayerVisibleRecord),
            [](TDocument& D, TCommandRunner& Run) {
              ASSERT_TRUE(PrepareLayerOptionsUndo(Run));
              D.Image()->CurrentLayer()->Opacity = 40;
            }),
       1, "Options du calque"},
      {"renamed by hand, then by the command",
       Both(
           [](TDocument& D, TCommandRunner& Run) {
             ASSERT_TRUE(PrepareRenameLayerUndo(Run));
             D.Image()->CurrentLayer()->Caption = QStringLiteral("Mer");
           },
           RunRecord(&RenameLayerRecord)),
       1, "Renommer le calque"},
      {"dragged, then renamed", Both(Drag(1, 1), RunRecord(&RenameLayerRecord)), 2, "Renommer le calque"},
      {"options set by hand on two layers",
       Both(
           [](TDocument& D, TCommandRunner& Run) {
             ASSERT_TRUE(PrepareLayerOptionsUndo(Run));
             D.Image()->CurrentLayer()->Opacity = 40;
             D.Image()->SetLayerIndex(1);
           },
           [](TDocument& D, TCommandRunner& Run) {
             ASSERT_TRUE(PrepareLayerOptionsUndo(Run));
             D.Image()->CurrentLayer()->Locked = true;
           }),
       2, "Options du calque"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto D = MakeStack();
    TAnswerHost Host;
    TCommandRunner Run(*D, &Host);
    const QStringList Was = StackState(D->Image());
    const int Opacity = Layer(*D, 2)->Opacity;
    C.Edits(*D, Run);
    ASSERT_EQ(D->UndoList().Count(), C.Steps);
    EXPECT_EQ(D->UndoList().CurrentUndo()->Caption(), QString::fromUtf8(C.Title));
    for (int k = 0; k < C.Steps; ++k) D->Undo();
    QStringList Back = StackState(D->Image()), Start = Was;
    Back.removeLast();
    Start.removeLast();
    EXPECT_EQ(Back, Start) << "one undo a step gives back the stack as it was";
    EXPECT_EQ(Layer(*D, 2)->Opacity, Opacity);
  }
}

// Without an image there is no step to open or continue.
TEST(LayerPlaceCommandsTest, TheStepRoutinesAnswerFalseWithoutAnImage) {
  TDocument D(20, TImageSourceType::srcFile);
  TCommandRunner Run(D);
  EXPECT_FALSE(PrepareLayerPosUndo(Run, QStringLiteral("Déplacer")));
  EXPECT_FALSE(PrepareLayerIndexUndo(Run, 1, 2));
  EXPECT_FALSE(PrepareRenameLayerUndo(Run));
  EXPECT_FALSE(PrepareLayerOptionsUndo(Run));
  EXPECT_EQ(D.UndoList().Count(), 0);
}

// The selection popup's Duplicate: the selected pixels of the current layer as a new layer
// above it, at the selection's corner, the layer's own transparency kept; one step that
// Undo takes back; refused, with no step, when the selection holds no pixel of the layer.
TEST(LayerPlaceCommandsTest, DuplicatingTheSelectionCopiesTheSelectedPixelsOfTheLayer) {
  struct TCase {
    const char* Name;
    int Layer;
    TRect Selection;  // image pixels
    bool Made;
    TRect Copied;  // in the layer's pixels
  };
  const TCase Cases[] = {
      {"part of a layer", 2, TRect(22, 12, 30, 20), true, TRect(2, 2, 6, 6)},
      {"a layer with its mask", 1, TRect(0, 0, 8, 8), true, TRect(0, 0, 6, 5)},
      {"beside the layer", 2, TRect(0, 0, 5, 5), false, TRect()},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto D = MakeStack();
    D->Image()->SetLayerIndex(C.Layer);
    D->Selection = {true, false, TMyShape::ssRect, C.Selection};
    const TLayerItem* Source = Layer(*D, C.Layer);
    const QStringList Was = StackState(D->Image());
    TAnswerHost Host;
    TCommandValues V(DuplicateSelectionRecord.Params);
    EXPECT_EQ(TCommandRunner(*D, &Host).Run(DuplicateSelectionRecord, V, nullptr), C.Made);
    if (!C.Made) {
      EXPECT_EQ(D->UndoList().Count(), 0);
      EXPECT_EQ(StackState(D->Image()), Was);
      continue;
    }
    ASSERT_EQ(D->Image()->Layers()->Count(), 5);
    ASSERT_EQ(D->Image()->LayerIndex(), C.Layer + 1);
    const TLayerItem* L = D->Image()->CurrentLayer();
    EXPECT_EQ(L->Caption, QStringLiteral("#4"));
    EXPECT_EQ(L->Pos, TPoint(Source->Pos.X + C.Copied.Left, Source->Pos.Y + C.Copied.Top));
    ASSERT_EQ(L->Bitmap()->Width(), C.Copied.Width());
    ASSERT_EQ(L->Bitmap()->Height(), C.Copied.Height());
    for (int y = 0; y < C.Copied.Height(); ++y)
      for (int x = 0; x < C.Copied.Width(); ++x) {
        ASSERT_EQ(PixelAt(*L->Bitmap(), x, y), PixelAt(*Source->Bitmap(), x + C.Copied.Left, y + C.Copied.Top));
        if (Source->Mask() && !Source->Mask()->Empty()) {
          ASSERT_EQ(PixelAt(*L->Mask(), x, y), PixelAt(*Source->Mask(), x + C.Copied.Left, y + C.Copied.Top))
              << "the layer's own transparency";
        }
      }
    EXPECT_EQ(D->UndoList().Count(), 1);
    D->Undo();
    QStringList Back = StackState(D->Image()), Start = Was;
    Back.removeLast();
    Start.removeLast();
    EXPECT_EQ(Back, Start);
  }
}

}  // namespace
