// The runner on a document with no window: a command on the current layer and one on the
// whole document, each undone and redone through the document's own undo list; the
// selection the routine works inside taken from the document; the host's gate, busy state
// and Repeat; the active document of a workspace; services that hand a host (as the main
// window does) run on the host's document. No widget is made on the way.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>

#include "commands/Adjust.h"
#include "commands/CommandRegistry.h"
#include "commands/CommandRunner.h"
#include "commands/CurveDeformCommands.h"
#include "commands/DirectCommands.h"
#include "commands/GeometryCommands.h"
#include "commands/RunOnBitmap.h"
#include "commands/RunOnDocument.h"
#include "commands/RunnerHost.h"
#include "document/Document.h"
#include "document/MyGraphic.h"
#include "document/Workspace.h"
#include "pixel/Filtres24.h"
#include "support/BitmapTest.h"
#include "support/FakeMainServices.h"

namespace {

using namespace gwtest;

// A document of a 16 x 12 picture with, when asked, a 4 x 3 layer at (3, 3) above it.
std::unique_ptr<TDocument> MakeDocument(bool Layer = false) {
  auto D = std::make_unique<TDocument>(10, TImageSourceType::srcFile);
  auto B = TestPicture(16, 12, 3);
  D->Image()->AddBackground(B.get(), nullptr, QStringLiteral("#0"));
  if (Layer) {
    auto L = TestPicture(4, 3, 4);
    D->Image()->AddLayer(L.get(), nullptr, TPoint(3, 3), 100, QStringLiteral("#1"));
  }
  D->Image()->SetLayerIndex(0);
  D->SetColorCount(16777216);
  return D;
}

// A host that says what the runner asked of it, in order.
class TLogHost : public IRunnerHost {
 public:
  QStringList Calls;
  bool Allowed = true;
  int Busy = 0;
  TNotifyEvent Again;
  bool MayRun(QObject*) override {
    Calls << QStringLiteral("MayRun");
    return Allowed;
  }
  void BeginBusy() override {
    Calls << QStringLiteral("BeginBusy");
    ++Busy;
  }
  void EndBusy() override {
    Calls << QStringLiteral("EndBusy");
    --Busy;
  }
  void Refresh() override { Calls << QStringLiteral("Refresh"); }
  void StepsChanged() override { Calls << QStringLiteral("StepsChanged"); }
  void SizeChanged() override { Calls << QStringLiteral("SizeChanged"); }
  void Remember(const QString& Title, QObject*, TNotifyEvent Event, int) override {
    Calls << QStringLiteral("Remember %1").arg(Title);
    Again = std::move(Event);
  }
  void Forget() override { Calls << QStringLiteral("Forget"); }
};

TEST(DocumentRunnerTest, ALayerCommandIsUndoneAndRedoneWithNoWindow) {
  auto D = MakeDocument();
  D->Selection.Visible = true;
  D->Selection.Rect = TRect(2, 3, 11, 9);
  const auto Original = Copy(*D->Bitmap());
  auto Expected = Copy(*Original);
  ApplyMatrix3x3(Expected.get(), MatrixSoften, 100, TRect(2, 3, 11, 9));
  ASSERT_FALSE(SameBitmaps(*Original, *Expected)) << "the fixture must change";

  ASSERT_TRUE(TCommandRunner(*D).Run(AdoucirCommand(), nullptr));
  EXPECT_TRUE(SameBitmaps(*Expected, *D->Bitmap()));
  ASSERT_EQ(D->UndoList().Count(), 1);
  EXPECT_EQ(D->UndoList().CurrentUndo()->Caption(), QStringLiteral("Adoucir")) << "titled by the record";
  EXPECT_TRUE(D->BmpUndo()->Empty()) << "the snapshots go once the change is complete";
  EXPECT_TRUE(D->Modified());

  D->Undo();
  EXPECT_TRUE(SameBitmaps(*Original, *D->Bitmap()));
  D->Redo();
  EXPECT_TRUE(SameBitmaps(*Expected, *D->Bitmap()));
  EXPECT_TRUE(QApplication::allWidgets().isEmpty()) << "no widget on the way";
}

TEST(DocumentRunnerTest, AWholeDocumentCommandIsUndoneAndRedoneWithTheLayersAbove) {
  auto D = MakeDocument(true);
  const auto Original = Copy(*D->Background());
  TCommandValues V(CanvasSizeCommand.Params);
  V.Set("Width", 20);
  V.Set("Height", 16);
  V.Set("Position", 4);
  TLogHost Host;
  ASSERT_TRUE(TCommandRunner(*D, &Host).Run(CanvasSizeCommand, V, nullptr));
  TMyImageLayered* Img = D->Image();
  EXPECT_EQ(TDocument::BackgroundOf(Img)->Width(), 20);
  EXPECT_EQ(TDocument::BackgroundOf(Img)->Height(), 16);
  EXPECT_EQ(Img->Layers()->GetItem(1)->Pos, TPoint(5, 5)) << "the layer above follows the centred canvas";
  EXPECT_TRUE(Host.Calls.contains(QStringLiteral("SizeChanged")));
  EXPECT_EQ(Img->LayerIndex(), 0);
  ASSERT_EQ(D->UndoList().Count(), 1);

  D->Undo();
  EXPECT_TRUE(SameBitmaps(*Original, *TDocument::BackgroundOf(Img)));
  EXPECT_EQ(Img->Layers()->GetItem(1)->Pos, TPoint(3, 3));
  D->Redo();
  EXPECT_EQ(TDocument::BackgroundOf(Img)->Width(), 20);
  EXPECT_EQ(Img->Layers()->GetItem(1)->Pos, TPoint(5, 5));
  EXPECT_EQ(Host.Busy, 0);
  EXPECT_TRUE(QApplication::allWidgets().isEmpty());
}

TEST(DocumentRunnerTest, TheRoutineWorksInsideTheDocumentsShapedSelection) {
  auto D = MakeDocument();
  D->Selection.Visible = true;
  D->Selection.Shape = TMyShape::ssEllipse;
  D->Selection.Rect = TRect(0, 0, 16, 12);
  const auto Original = Copy(*D->Bitmap());
  ASSERT_TRUE(TCommandRunner(*D).Run(SepiaCommand(), nullptr));
  const TBitmap* B = D->Bitmap();
  auto Sepia = Copy(*Original);
  GrayScale(Sepia.get(), TRect(0, 0, 16, 12));
  GammaRGB(Sepia.get(), 1.2, 1.0, 0.5, TRect(0, 0, 16, 12));
  const auto Pixel = [](const TBitmap& Bmp, int X, int Y) {
    const uint8_t* P = Bmp.ScanLine(Y) + 3 * X;
    return (uint32_t(P[0]) << 16) | (uint32_t(P[1]) << 8) | P[2];
  };
  EXPECT_EQ(Pixel(*B, 0, 0), Pixel(*Original, 0, 0)) << "a corner lies outside the ellipse";
  EXPECT_EQ(Pixel(*B, 15, 11), Pixel(*Original, 15, 11));
  EXPECT_EQ(Pixel(*B, 8, 6), Pixel(*Sepia, 8, 6)) << "the centre lies inside";
  D->Undo();
  EXPECT_TRUE(SameBitmaps(*Original, *D->Bitmap()));
}

TEST(DocumentRunnerTest, TheHostGatesKeepsBusyAndRepeatsOnTheSameDocument) {
  auto D = MakeDocument();
  TLogHost Host;
  TCommandRecord Gated = AdoucirCommand();
  Gated.Gated = true;
  Host.Allowed = false;
  EXPECT_FALSE(TCommandRunner(*D, &Host).Run(Gated, nullptr));
  EXPECT_EQ(Host.Calls, QStringList{QStringLiteral("MayRun")});
  EXPECT_EQ(D->UndoList().Count(), 0);

  Host.Allowed = true;
  Host.Calls.clear();
  ASSERT_TRUE(TCommandRunner(*D, &Host).Run(Gated, nullptr));
  EXPECT_EQ(Host.Calls, (QStringList{"MayRun", "BeginBusy", "StepsChanged", "Refresh", "Remember Adoucir",
                                     "StepsChanged", "EndBusy"}));
  EXPECT_EQ(Host.Busy, 0);
  const auto Once = Copy(*D->Bitmap());
  ASSERT_TRUE(Host.Again);
  Host.Again(nullptr);
  EXPECT_EQ(D->UndoList().Count(), 2) << "Repeat runs again on the same document";
  EXPECT_FALSE(SameBitmaps(*Once, *D->Bitmap()));
}

TEST(DocumentRunnerTest, AFailedRoutineLeavesNoStepAndForgetsRepeat) {
  auto D = MakeDocument();
  const auto Original = Copy(*D->Bitmap());
  TLogHost Host;
  const TCommandRecord Failing{"MenuTestFails", QStringLiteral("Echec"), TModifInfo::miFiltre, {},
                               [](const TCommandPass& P) {
                                 Negative(P.Bitmap, P.Rect);
                                 P.Fail();
                               }};
  EXPECT_FALSE(TCommandRunner(*D, &Host).Run(Failing, nullptr));
  EXPECT_EQ(D->UndoList().Count(), 0);
  EXPECT_TRUE(SameBitmaps(*Original, *D->Bitmap())) << "the layer is put back";
  EXPECT_TRUE(Host.Calls.contains(QStringLiteral("Forget")));
}

TEST(DocumentRunnerTest, AWorkspaceRunnerWorksOnTheActiveDocument) {
  TWorkspace W;
  TDocument* A = W.Add(MakeDocument());
  TDocument* B = W.Add(MakeDocument());
  TCommandRunner Runner(W);
  EXPECT_FALSE(Runner.Run(AdoucirCommand(), nullptr)) << "no document is active";
  W.SetActive(B);
  ASSERT_TRUE(Runner.Run(AdoucirCommand(), nullptr));
  EXPECT_EQ(A->UndoList().Count(), 0);
  EXPECT_EQ(B->UndoList().Count(), 1);
  W.SetActive(A);
  ASSERT_TRUE(Runner.Run(AdoucirCommand(), nullptr));
  EXPECT_EQ(A->UndoList().Count(), 1);
}

// The runner asks the services' host for the document at each run and edits it; the
// services' own image and calls stay untouched.
TEST(DocumentRunnerTest, ServicesThatHandAHostRunOnTheHostsDocument) {
  class TDocumentHost : public TLogHost {
   public:
    TDocument* Current = nullptr;
    TDocument* RunDocument() override { return Current; }
  };
  class THostServices : public TFakeMainServices {
   public:
    using TFakeMainServices::TFakeMainServices;
    TDocumentHost Host;
    IRunnerHost* RunnerHost() override { return &Host; }
  };
  TMyImageLayered Own;
  auto OwnPicture = TestPicture(16, 12, 5);
  Own.AddBackground(OwnPicture.get(), nullptr, QStringLiteral("#0"));
  THostServices S(&Own);
  auto A = MakeDocument();
  auto B = MakeDocument();
  const auto Original = Copy(*A->Bitmap());

  TCommandRunner Runner;  // the installed services, as dialogs and the shell make it
  EXPECT_FALSE(Runner.Run(AdoucirCommand(), nullptr)) << "the host hands no document";
  S.Host.Current = A.get();
  ASSERT_TRUE(Runner.Run(AdoucirCommand(), nullptr));
  EXPECT_EQ(A->UndoList().Count(), 1);
  EXPECT_FALSE(SameBitmaps(*Original, *A->Bitmap()));
  S.Host.Current = B.get();
  ASSERT_TRUE(TCommandRunner(&S).Run(AdoucirCommand(), nullptr));
  EXPECT_EQ(B->UndoList().Count(), 1) << "the document is asked for at each run";
  EXPECT_EQ(A->UndoList().Count(), 1);
  EXPECT_TRUE(S.Host.Calls.contains(QStringLiteral("Remember Adoucir")));
  EXPECT_TRUE(S.Calls.isEmpty()) << S.Calls.join(u',').toStdString();
  EXPECT_TRUE(SameBitmaps(*OwnPicture, *Own.CurrentLayer()->Bitmap())) << "the services' own image is not touched";
}

// The Image menu's deformation along a curve bends the background whatever layer is
// current and whatever road runs it: through the runner and on a document with no window
// while a layer too small to bend is current.
TEST(DocumentRunnerTest, TheImageCurveBendsTheBackgroundWhileASmallLayerIsCurrent) {
  auto D = std::make_unique<TDocument>(10, TImageSourceType::srcFile);
  auto Bkg = TestPicture(60, 40, 5);
  D->Image()->AddBackground(Bkg.get(), nullptr, QStringLiteral("#0"));
  auto Small = TestPicture(4, 3, 6);
  const int SmallIndex = D->Image()->AddLayer(Small.get(), nullptr, TPoint(5, 5), 100, QStringLiteral("#1"));
  D->SetColorCount(16777216);
  TDeformCurve Curve;
  Curve.Horizontal = false;
  Curve.EditWidth = 60;
  Curve.EditHeight = 40;
  Curve.Vertices = DefaultDeformVertices(60, 40, false);
  Curve.Vertices[1].X += 12;
  const TCommandValues V = CurveDeformValues(CurveDeformImageCommand, Curve, clWhite);
  TMyImageLayered Twin;
  Twin.Assign(D->Image());

  D->Image()->SetLayerIndex(SmallIndex);
  ASSERT_TRUE(TCommandRunner(*D).Run(CurveDeformImageCommand, V, nullptr));
  TMyImageLayered* Img = D->Image();
  const int Grow = TDocument::BackgroundOf(Img)->Width() - 60;
  EXPECT_GT(Grow, 8) << "the background grew by the curve's range";
  EXPECT_EQ(TDocument::BackgroundOf(Img)->Height(), 40);
  const TLayerItem* L = Img->Layers()->GetItem(SmallIndex);
  EXPECT_TRUE(SameBitmaps(*Small, *L->Bitmap())) << "the small layer is not bent";
  EXPECT_EQ(L->Pos, TPoint(5 + Grow / 2, 5)) << "it moves with the centred background";
  EXPECT_EQ(Img->LayerIndex(), 0);

  Twin.SetLayerIndex(SmallIndex);
  ASSERT_TRUE(RunOnDocument(CurveDeformImageCommand, V, Twin)) << "no refusal on a small current layer";
  EXPECT_TRUE(SameBitmaps(*TDocument::BackgroundOf(Img), *TDocument::BackgroundOf(&Twin)));
  EXPECT_EQ(Twin.Layers()->GetItem(SmallIndex)->Pos, L->Pos);
  EXPECT_TRUE(SameBitmaps(*Small, *Twin.Layers()->GetItem(SmallIndex)->Bitmap()));

  D->Undo();
  EXPECT_TRUE(SameBitmaps(*Bkg, *TDocument::BackgroundOf(Img)));
  EXPECT_EQ(Img->Layers()->GetItem(SmallIndex)->Pos, TPoint(5, 5));
}

}  // namespace

namespace {

// The custom adjustment is found by its menu item, and by the name it had before; its
// step and Repeat are titled by the Adjust menu, as they always were.
TEST(CommandRegistryNames, TheCustomAdjustmentGoesByItsMenuItem) {
  const TCommandRecord* R = FindCommand(u"MenuReglagePerso");
  ASSERT_TRUE(R);
  EXPECT_EQ(R, &CustomRegRecord);
  EXPECT_EQ(FindCommand(u"MenuReglage"), R) << "the former name still finds it";
  EXPECT_EQ(RecordTitle(*R), QStringLiteral("Réglage"));
  EXPECT_EQ(CommandTitle(*R), QStringLiteral("Réglage"));
  int Named = 0;
  for (const TCommandRecord* C : RegisteredCommands()) Named += QLatin1StringView(C->Item) == u"MenuReglage";
  EXPECT_EQ(Named, 0) << "no record goes by the Adjust menu's own name";
}

}  // namespace
